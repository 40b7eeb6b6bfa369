#include <iostream>

#include "gtk/runtime.hpp"
#include "main/start.hpp"
#include "shell/embedded_page.hpp"

int main(int argc, char** argv) {
    auto runtime = pemi::gtk::make_runtime(argc, argv);
    return pemi_pet::start(*runtime, pemi::embedded_page(), std::cerr);
}
