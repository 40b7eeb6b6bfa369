/*
 * Keeps the window only for a layer surface while `ending` is false.
 */
#include "core/window/outside_close.hpp"

namespace pemi::core {

OutsideClose outside_close(DisplayBackend backend, bool ending) {
    if (ending || backend != DisplayBackend::layer_shell) return OutsideClose::ends_pemi;
    return OutsideClose::keeps_window;
}

}  // namespace pemi::core
