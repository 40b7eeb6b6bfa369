#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// While it lives, local time is `zone`'s; the zone found before comes back
// after.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InTimeZone() {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::optional<std::string> m_saved;
};
