#include "main/help.hpp"

namespace pemi_pet {

std::string_view help_text() {
    return R"(Usage: pemi-pet [--automation]
       pemi-pet COMMAND [ARGUMENTS]

Without a command, starts Pemi. When Pemi already runs on this desktop
session, brings it to the front instead.

Commands hand data to the Pemi that runs on this desktop session:
  feed [--recovery N] [--source NAME] [--sleep N] [--hrv N] [--strain N]
       [--steps N] [--rhr N] [--readiness N]
                        feed wearable data (recovery 0 to 100)
  feed --json FILE|-    feed a whole record, a JSON object, from a file or
                        standard input
  calendar FILE|-       feed calendar events: a JSON list of objects with
                        "title" and "start" (a date text or milliseconds)
  gesture wave|thumbsup|peace
                        react to a hand gesture (peace pauses nudges)
  say TEXT              speak a line
  pause [MINUTES]       mute nudges and the stroll (default 90 minutes)
  remind                say a nudge now
  look                  print the current look as JSON
  reset                 put the window back bottom-right, unpinned, at its
                        default size

Files and standard input may hold at most 1 MiB; a calendar at most 1000
events. "--" ends the options, so a text may begin with a dash.

Options:
  --automation          let a WebDriver drive Pemi's page (for tests)
  -h, --help            show this help

Examples:
  pemi-pet feed --recovery 82 --source Oura --hrv 55 --sleep 7.5
  echo '{"recovery": 64, "source": "Garmin", "steps": 9000}' | pemi-pet feed --json -
  pemi-pet calendar ~/today.json
  pemi-pet say "Stand-up in five minutes."
  pemi-pet pause 30
  pemi-pet look

Exit status: 0 done; 1 Pemi is not running or did not take the request;
2 the command or its input is not valid.
)";
}

}  // namespace pemi_pet
