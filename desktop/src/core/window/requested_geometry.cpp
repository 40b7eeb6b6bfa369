/*
 * Lets a requested position or size stand in for the actual one until the window reaches it or
 * m_patience runs out. observe drops requests that were met, and position_refused judges a
 * position request once.
 */
#include "core/window/requested_geometry.hpp"

namespace pemi::core {
namespace {

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
bool same(Extent a, Extent b) { return a.width == b.width && a.height == b.height; }

}  // namespace

void RequestedGeometry::observe(Point position, Extent size) {
    // Clearing m_unjudged here records that the position was reached, so a later move away is not
    // taken for a refusal.
    if (m_unjudged && same(*m_unjudged, position)) m_unjudged.reset();
    if (m_position && same(m_position->value, position)) m_position.reset();
    if (m_size && same(m_size->value, size)) m_size.reset();
}

template <typename T>
T RequestedGeometry::reported(std::optional<Request<T>>& request, T actual, Clock::time_point now) {
    if (!request) return actual;
    // Strictly greater: at exactly m_patience the requested value is still reported.
    if (same(request->value, actual) || now - request->asked > m_patience) {
        request.reset();
        return actual;
    }
    return request->value;
}

Point RequestedGeometry::position(Point actual, Clock::time_point now) {
    return reported(m_position, actual, now);
}

bool RequestedGeometry::position_refused(Point actual) {
    const bool refused = m_unjudged && !same(*m_unjudged, actual);
    // Cleared whatever the outcome, so asking again about the same request returns false.
    m_unjudged.reset();
    // From now on the window's own answer is the truth.
    if (refused) m_position.reset();
    return refused;
}

Extent RequestedGeometry::size(Extent actual, Clock::time_point now) {
    return reported(m_size, actual, now);
}

}  // namespace pemi::core
