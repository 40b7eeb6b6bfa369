#include "gtk/app/gl_renderer.hpp"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/page/software_gl.hpp"

namespace pemi::gtk {
namespace {

// An initialised EGL display, terminated when it goes.
class EglDisplay {
public:
    EglDisplay() : m_display(eglGetDisplay(EGL_DEFAULT_DISPLAY)) {
        if (m_display != EGL_NO_DISPLAY && !eglInitialize(m_display, nullptr, nullptr))
            m_display = EGL_NO_DISPLAY;
    }
    ~EglDisplay() {
        if (m_display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        eglTerminate(m_display);
        eglReleaseThread();
    }
    EglDisplay(const EglDisplay&) = delete;
    EglDisplay& operator=(const EglDisplay&) = delete;

    // Makes a GLES 2 context current on a 1 × 1 pixel buffer.
    bool make_current() {
        if (m_display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) return false;
        const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                            EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        if (!eglChooseConfig(m_display, config_attributes, &config, 1, &found) || found < 1)
            return false;
        const EGLint surface_attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surface_attributes);
        const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, context_attributes);
        return m_surface != EGL_NO_SURFACE && m_context != EGL_NO_CONTEXT &&
               eglMakeCurrent(m_display, m_surface, m_surface, m_context);
    }

private:
    EGLDisplay m_display;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

// In the child: writes the renderer's name to `fd` and ends at once, before
// EGL is torn down, so a driver that hangs in its teardown costs the start
// nothing. Never returns.
[[noreturn]] void tell_renderer(int fd) {
    EglDisplay display;
    if (!display.make_current()) _exit(1);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) _exit(1);
    const std::string text(name);
    const ssize_t written = write(fd, text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
}

// A driver that hangs must not hold up the start.
constexpr std::chrono::milliseconds PROBE_LIMIT{3000};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Everything read from `fd` until it closes or PROBE_LIMIT has passed.
std::optional<std::string> read_all(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + PROBE_LIMIT;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[256];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

// How long a killed or finished child may take to be reaped before the start
// goes on; one stuck in a driver is reaped later, by the main loop.
constexpr std::chrono::milliseconds REAP_GRACE{200};

// The child's exit status, or none if it has not ended within REAP_GRACE.
std::optional<int> reap(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + REAP_GRACE;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return status;
        if (ended < 0 || std::chrono::steady_clock::now() >= deadline) break;
        g_usleep(5000);
    }
    g_child_watch_add(
        child, [](GPid, gint, gpointer) {}, nullptr);
    return std::nullopt;
}

}  // namespace

// The driver is loaded in a child process that ends at once: the shell keeps
// no GL state of its own making (Mesa never unloads a driver once loaded),
// and a driver that hangs cannot hold up the start.
std::optional<std::string> gl_renderer() {
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    Descriptor from_child(ends[0]);
    Descriptor to_parent(ends[1]);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        from_child.reset();
        tell_renderer(to_parent.get());
    }
    to_parent.reset();
    auto name = read_all(from_child.get());
    if (!name) kill(child, SIGKILL);
    const auto status = reap(child);
    // A child not yet reaped wrote its whole name before it closed the pipe.
    if (!name || name->empty() || (status && (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)))
        return std::nullopt;
    return name;
}

void tune_for_software_gl() {
    const auto renderer = gl_renderer();
    if (!renderer || !core::is_software_renderer(*renderer)) return;
    for (const auto& setting : core::SOFTWARE_GL_SETTINGS) {
        g_setenv(std::string(setting.name).c_str(), std::string(setting.value).c_str(), FALSE);
    }
}

}  // namespace pemi::gtk
