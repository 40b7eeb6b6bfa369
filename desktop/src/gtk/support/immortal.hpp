#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace pemi::gtk {

// A value that is never destroyed. The watcher thread may still be calling
// into the backend while the process ends; destroying the backend under it at exit
// would be a use after free.
template <typename T>
class Immortal {
public:
    template <typename... Args>
    explicit Immortal(Args&&... args) {
        ::new (static_cast<void*>(m_storage)) T(std::forward<Args>(args)...);
    }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) std::byte m_storage[sizeof(T)];
};

}  // namespace pemi::gtk
