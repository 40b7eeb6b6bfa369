// Runs every file of the corpora given (files or directories) once through a
// fuzz target's entry point: the corpora as a regression test in ordinary
// builds, without libFuzzer. A crash or a broken promise aborts the run.
// Each input is held to the limits bench/fuzz/run.sh gives libFuzzer: 2 s of
// processor time, and 512 MiB for the whole run; one past them fails the run
// naming the input.

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PEMI_REPLAY_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEMI_REPLAY_UNDER_ASAN 1
#endif
#endif

#ifdef PEMI_REPLAY_UNDER_ASAN
// AddressSanitizer reserves terabytes of address space, so the memory limit
// is its own: the resident size, watched by its background thread.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=512"; }
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

constexpr long SECONDS_PER_INPUT = 2;
constexpr rlim_t MEMORY_LIMIT = rlim_t{512} * 1024 * 1024;

// The input being replayed, for a signal handler to name: a plain buffer, as
// only write() may be called there.
char g_input[4096];

void say(const char* text) {
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

void on_time_up(int) {
    say("fuzz replay: over 2 s of processor time on ");
    say(g_input);
    say("\n");
    _exit(1);
}

void on_abort(int signal) {
    say("fuzz replay: aborted on ");
    say(g_input);
    say("\n");
    ::signal(signal, SIG_DFL);
    raise(signal);
}

#ifdef PEMI_REPLAY_UNDER_ASAN
void on_sanitizer_death() {
    say("fuzz replay: stopped by the sanitizer on ");
    say(g_input);
    say("\n");
}
#endif

void hold_to_limits() {
    ::signal(SIGPROF, on_time_up);
    ::signal(SIGABRT, on_abort);
#ifdef PEMI_REPLAY_UNDER_ASAN
    __sanitizer_set_death_callback(on_sanitizer_death);
#else
    const rlimit memory{MEMORY_LIMIT, MEMORY_LIMIT};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

// Counts processor time, not wall time, so a busy machine does not fail a
// fast input.
void start_clock(long seconds) {
    itimerval clock{};
    clock.it_value.tv_sec = seconds;
    setitimer(ITIMER_PROF, &clock, nullptr);
}

std::vector<fs::path> corpus_files(const fs::path& where) {
    std::vector<fs::path> files;
    if (fs::is_directory(where)) {
        for (const auto& entry : fs::directory_iterator(where))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(where)) {
        files.push_back(where);
    }
    return files;
}

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    hold_to_limits();
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& file : corpus_files(argv[i])) {
            const auto bytes = read_bytes(file);
            std::snprintf(g_input, sizeof g_input, "%s", file.c_str());
            start_clock(SECONDS_PER_INPUT);
            try {
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "fuzz replay: over 512 MiB on %s\n", g_input);
                return 1;
            }
            start_clock(0);
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    // No input at all means a wrong path, not a passing corpus.
    return replayed == 0 ? 1 : 0;
}
