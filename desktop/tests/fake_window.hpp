/*
 * Test doubles for the core's window, clipboard and app handle. A test sets the answers as public
 * fields, lets the code under test find windows by label through `FakeAppHandle`, and afterwards
 * reads what was recorded. Work is run on the calling thread with nothing queued, so the records
 * are complete when a call returns. Setters record their arguments but leave the answer fields
 * alone: a test that wants a move to show in `position` must set it itself.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app/app_handle.hpp"
#include "core/bridge/clipboard.hpp"

namespace pemi_test {

// A monitor by its full bounds; the work area is the same as the bounds.
inline pemi::core::Monitor monitor_at(pemi::core::Point position, pemi::core::Extent size,
                                      double scale_factor) {
    return {position, size, scale_factor, "fake", position, size};
}

// A window whose answers a test sets field by field and which records every
// call, in order, as its name. Single-threaded: drive it from the test thread.
class FakeWindow : public pemi::core::Window {
public:
    using MonitorAnswer = pemi::core::Result<std::optional<pemi::core::Monitor>>;

    // Success with no monitor, which is different from an error; a test assigns an error to make
    // the query itself fail.
    MonitorAnswer current = std::optional<pemi::core::Monitor>{};
    MonitorAnswer primary = std::optional<pemi::core::Monitor>{};
    pemi::core::Result<double> scale = 1.0;
    pemi::core::Result<pemi::core::Point> position = pemi::core::Point{};
    pemi::core::Result<pemi::core::Extent> outer = pemi::core::Extent{};
    pemi::core::Result<pemi::core::Extent> inner = pemi::core::Extent{};
    // What the setters return. The arguments are recorded before this answer is given, so a
    // refused move still appears in `moves`.
    pemi::core::Status move_answer = pemi::core::done();
    pemi::core::Status resize_answer = pemi::core::done();
    pemi::core::Status ignore_answer = pemi::core::done();

    // One list for queries and setters alike, so a test can check their order against each other;
    // the lists below hold only the arguments.
    std::vector<std::string> calls;
    std::vector<pemi::core::Point> moves;
    std::vector<std::pair<double, double>> resizes;
    std::vector<bool> ignore_settings;

    // The window is gone, as when its toplevel has been destroyed.
    void destroy() { mark_gone(); }

protected:
    // Runs the work inline, so there is no loop to spin and no wait before checking results.
    void run_on_ui_thread(const std::function<void()>& work) override { work(); }

    MonitorAnswer current_monitor_impl() override { return log("current_monitor", current); }
    MonitorAnswer primary_monitor_impl() override { return log("primary_monitor", primary); }
    pemi::core::Result<double> scale_factor_impl() override { return log("scale_factor", scale); }
    pemi::core::Result<pemi::core::Point> outer_position_impl() override {
        return log("outer_position", position);
    }
    pemi::core::Result<pemi::core::Extent> outer_size_impl() override {
        return log("outer_size", outer);
    }
    pemi::core::Result<pemi::core::Extent> inner_size_impl() override {
        return log("inner_size", inner);
    }

    pemi::core::Status set_outer_position_impl(pemi::core::Point to) override {
        moves.push_back(to);
        return log("set_outer_position", move_answer);
    }
    pemi::core::Status set_size_impl(double width, double height) override {
        resizes.emplace_back(width, height);
        return log("set_size", resize_answer);
    }
    pemi::core::Status set_ignore_cursor_events_impl(bool ignore) override {
        ignore_settings.push_back(ignore);
        return log("set_ignore_cursor_events", ignore_answer);
    }

private:
    // Takes the answer by reference and returns a copy, so the field keeps its value and the same
    // call can be answered again.
    template <typename T>
    T log(std::string name, const T& answer) {
        calls.push_back(std::move(name));
        return answer;
    }
};

// A fake window that also has the operations a backend may lack.
class ManagedWindow : public FakeWindow {
protected:
    pemi::core::Status start_dragging_impl() override { return note("start_dragging"); }
    // The flag is part of the recorded name, as there is no separate list of arguments for it.
    pemi::core::Status set_always_on_top_impl(bool on_top) override {
        return note(on_top ? "always_on_top" : "not_on_top");
    }
    pemi::core::Status minimize_impl() override { return note("minimize"); }
    pemi::core::Status close_impl() override { return note("close"); }

private:
    // Writes to the same `calls` list as the base class, which keeps the order across both; it has
    // no field to make it fail.
    pemi::core::Status note(const char* call) {
        calls.push_back(call);
        return pemi::core::done();
    }
};

// A clipboard whose image a test sets; it answers every read at once.
class FakeClipboard : public pemi::core::Clipboard {
public:
    pemi::core::Result<std::optional<std::string>> image = std::optional<std::string>{};
    int reads = 0;

    // Calls `answer` before returning, so code that expects a later reply is run re-entrantly
    // here. The count is raised first and is already right inside the callback.
    void read_image(ImageAnswer answer) override {
        ++reads;
        answer(image);
    }
};

class FakeAppHandle : public pemi::core::AppHandle {
public:
    // `std::less<>` lets `find` take a `string_view` without building a string.
    std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows;
    pemi::core::Result<pemi::core::CursorPoint> cursor = pemi::core::CursorPoint{};
    int cursor_queries = 0;
    pemi::core::InputShapeMode shape_mode = pemi::core::InputShapeMode::whole_window;

    // An unknown label gives null. A found window is shared with the map, so it outlives its
    // removal from there while the caller holds it.
    std::shared_ptr<pemi::core::Window> window_by_label(std::string_view label) override {
        const auto found = windows.find(label);
        return found == windows.end() ? nullptr : found->second;
    }
    pemi::core::Result<pemi::core::CursorPoint> cursor_position() override {
        ++cursor_queries;
        return cursor;
    }
    pemi::core::InputShapeMode input_shape_mode() override { return shape_mode; }
};

}  // namespace pemi_test
