#include "main/start.hpp"

#include <atomic>
#include <memory>

#include "main/commands.hpp"
#include "main/interactive.hpp"
#include "main/setup.hpp"
#include "main/static_context.hpp"

namespace pemi_pet {

int start(pemi::core::Runtime& runtime, const pemi::core::EmbeddedPage& page,
          std::ostream& errors) {
    auto interactive = std::make_shared<std::atomic<bool>>(false);
    pemi::core::App app;
    app.state = Interactive{interactive};
    app.commands = handle_command;
    app.setup = [interactive](pemi::core::AppHandle& handle) { return setup(handle, interactive); };
    const auto context = static_context(page);
    const auto status = runtime.run(std::move(app), context);
    if (!status) {
        errors << "error while running Pemi: " << status.error().message << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace pemi_pet
