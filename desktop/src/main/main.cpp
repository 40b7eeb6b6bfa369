#include <iostream>

#include "core/embedded_page.hpp"
#include "gtk/runtime.hpp"
#include "main/start.hpp"

int main(int argc, char** argv) {
    auto runtime = pemi::gtk::make_runtime(argc, argv);
    return pemi_pet::start(*runtime, pemi::core::embedded_page(), std::cerr);
}
