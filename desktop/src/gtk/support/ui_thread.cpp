/*
 * Holds the UI thread's id in an atomic that other threads compare with their own; before it is
 * marked, no running thread matches.
 */
#include "gtk/support/ui_thread.hpp"

#include <atomic>
#include <thread>

namespace pemi::gtk {
namespace {

std::atomic<std::thread::id> ui_thread_id;

}  // namespace

void mark_ui_thread() { ui_thread_id.store(std::this_thread::get_id()); }

bool is_ui_thread() { return ui_thread_id.load() == std::this_thread::get_id(); }

}  // namespace pemi::gtk
