/*
 * Leaves out the program's name and hands the other words to start, with the GTK runtime, the
 * wearable steps, the embedded page and the standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "core/page/embedded_page.hpp"
#include "gtk/app/gtk_runtime.hpp"
#include "gtk/wearable/gtk_wearable_steps.hpp"
#include "main/start.hpp"

// main keeps the runtime and the wearable steps until start returns, since start only borrows
// them.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto runtime = pemi::gtk::make_runtime();
    auto wearables = pemi::gtk::make_wearable_steps();
    return pemi_pet::start(args, *runtime, *wearables, pemi::core::embedded_page(), std::cout,
                           std::cerr);
}
