#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window.hpp"

namespace pemi_test {

// A monitor by its full bounds; the work area is the same as the bounds.
inline pemi::Monitor monitor_at(pemi::Point position, pemi::Extent size, double scale_factor) {
    return {position, size, scale_factor, "fake", position, size};
}

// A window whose answers a test sets field by field and which records every
// call, in order, as its name. Single-threaded: drive it from the test thread.
class FakeWindow : public pemi::Window {
public:
    using MonitorAnswer = pemi::Result<std::optional<pemi::Monitor>>;

    MonitorAnswer current = std::optional<pemi::Monitor>{};
    MonitorAnswer primary = std::optional<pemi::Monitor>{};
    pemi::Result<double> scale = 1.0;
    pemi::Result<pemi::Point> position = pemi::Point{};
    pemi::Result<pemi::Extent> outer = pemi::Extent{};
    pemi::Result<pemi::Extent> inner = pemi::Extent{};
    pemi::Status move_answer = pemi::done();
    pemi::Status resize_answer = pemi::done();
    pemi::Status ignore_answer = pemi::done();

    std::vector<std::string> calls;
    std::vector<pemi::Point> moves;
    std::vector<bool> ignore_settings;

    MonitorAnswer current_monitor() override { return log("current_monitor", current); }
    MonitorAnswer primary_monitor() override { return log("primary_monitor", primary); }
    pemi::Result<double> scale_factor() override { return log("scale_factor", scale); }
    pemi::Result<pemi::Point> outer_position() override { return log("outer_position", position); }
    pemi::Result<pemi::Extent> outer_size() override { return log("outer_size", outer); }
    pemi::Result<pemi::Extent> inner_size() override { return log("inner_size", inner); }

    pemi::Status set_outer_position(pemi::Point to) override {
        moves.push_back(to);
        return log("set_outer_position", move_answer);
    }
    pemi::Status set_size(double, double) override { return log("set_size", resize_answer); }
    pemi::Status set_ignore_cursor_events(bool ignore) override {
        ignore_settings.push_back(ignore);
        return log("set_ignore_cursor_events", ignore_answer);
    }

private:
    template <typename T>
    T log(std::string name, const T& answer) {
        calls.push_back(std::move(name));
        return answer;
    }
};

class FakeShell : public pemi::Shell {
public:
    std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows;
    pemi::Result<pemi::CursorPoint> cursor = pemi::CursorPoint{};
    int cursor_queries = 0;

    std::shared_ptr<pemi::Window> window_by_label(std::string_view label) override {
        const auto found = windows.find(label);
        return found == windows.end() ? nullptr : found->second;
    }
    pemi::Result<pemi::CursorPoint> cursor_position() override {
        ++cursor_queries;
        return cursor;
    }
};

}  // namespace pemi_test
