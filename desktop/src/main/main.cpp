#include <iostream>
#include <string>
#include <vector>

#include "core/embedded_page.hpp"
#include "gtk/app/gtk_runtime.hpp"
#include "main/start.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto runtime = pemi::gtk::make_runtime();
    return pemi_pet::start(args, *runtime, pemi::core::embedded_page(), std::cout, std::cerr);
}
