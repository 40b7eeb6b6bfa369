#pragma once

#include <chrono>
#include <optional>

#include "core/geometry.hpp"

namespace pemi::core {

// A window manager applies a move or a resize some time after it was asked
// for; until then the window still reports its old geometry. Read back right
// after asking, that old geometry would undo the request in the caller's
// model. So a requested geometry is reported as asked until the window shows
// it, or until a short while has passed (the manager may have refused or
// adjusted it, and then the window's own answer is the truth).
class RequestedGeometry {
public:
    using Clock = std::chrono::steady_clock;

    explicit RequestedGeometry(std::chrono::milliseconds patience = std::chrono::milliseconds(500))
        : m_patience(patience) {}

    void ask_position(Point position, Clock::time_point now) {
        m_position = {position, now};
        m_unjudged = position;
    }
    void ask_size(Extent size, Clock::time_point now) { m_size = {size, now}; }

    // The window reports where it is: requests it now shows are settled.
    void observe(Point position, Extent size);

    Point position(Point actual, Clock::time_point now);

    // Asked once the window manager has had time to answer: whether the last
    // position asked for is not where the window is, because the manager
    // refused or adjusted it (some keep windows wholly on screen). Each
    // request is judged once.
    bool position_refused(Point actual);
    Extent size(Extent actual, Clock::time_point now);

private:
    template <typename T>
    struct Request {
        T value;
        Clock::time_point asked;
    };

    template <typename T>
    T reported(std::optional<Request<T>>& request, T actual, Clock::time_point now);

    std::chrono::milliseconds m_patience;
    std::optional<Request<Point>> m_position;
    std::optional<Request<Extent>> m_size;
    std::optional<Point> m_unjudged;
};

}  // namespace pemi::core
