#pragma once

#include <glib.h>

#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace pemi::gtk {

// Called once on the thread that runs the GTK main loop, before it starts.
void mark_ui_thread();
bool is_ui_thread();

// Runs `work` on the UI thread and returns its result. From another thread the
// work is posted to the main loop (never run in place, even when the context
// happens to be free) and the caller blocks until it is done.
template <typename Work>
auto on_ui_thread(Work work) -> std::invoke_result_t<Work&> {
    using Value = std::invoke_result_t<Work&>;
    if (is_ui_thread()) return work();

    struct Job {
        Work work;
        std::promise<Value> promise;
    };
    auto job = std::make_unique<Job>(Job{std::move(work), {}});
    auto answer = job->promise.get_future();

    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* posted = static_cast<Job*>(data);
            posted->promise.set_value(posted->work());
            return G_SOURCE_REMOVE;
        },
        job.release(), [](gpointer data) { std::unique_ptr<Job>(static_cast<Job*>(data)); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
    return answer.get();
}

}  // namespace pemi::gtk
