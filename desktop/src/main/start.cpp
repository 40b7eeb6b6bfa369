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
    pemi::core::AppBuilder builder;
    builder.manage(Interactive{interactive});
    builder.invoke_handler(handle_command);
    builder.setup([interactive](pemi::core::AppHandle& app) { return setup(app, interactive); });
    const auto status = std::move(builder).run(static_context(page), runtime);
    if (!status) {
        errors << "error while running Pemi: " << status.error().message << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace pemi_pet
