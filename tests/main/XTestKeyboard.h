#pragma once

// A person's keyboard and pointer on an X display, faked through the server's XTest extension: for
// the screens that read only the keyboard (the emulated boards have no cursor keys). The
// extension's client library is loaded when the keyboard is made, as the test machines carry the
// library (Debian's libxtst6) but not its header; a machine or display without it gives the reason
// in failure() instead of keys that silently do nothing.

// Google Test before Xlib, whose macros (None, Bool) would otherwise break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <set>
#include <string>

namespace nsRunningGame {

class clXTestKeyboard {
public:
    explicit clXTestKeyboard(std::string const& display) {
        m_library = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr) {
            char const* const why = dlerror();
            m_failure = std::string(LIBRARY) + " cannot be loaded (" + (why != nullptr ? why : "no reason given") +
                        "): install Debian's package libxtst6 (scripts/setup.sh)";
            return;
        }
        m_query = reinterpret_cast<QueryExtension>(dlsym(m_library, "XTestQueryExtension"));
        m_key = reinterpret_cast<FakeKeyEvent>(dlsym(m_library, "XTestFakeKeyEvent"));
        m_motion = reinterpret_cast<FakeMotionEvent>(dlsym(m_library, "XTestFakeMotionEvent"));
        if (m_query == nullptr || m_key == nullptr || m_motion == nullptr) {
            m_failure = std::string(LIBRARY) + " lacks the XTest functions";
            return;
        }
        m_display = XOpenDisplay(display.c_str());
        if (m_display == nullptr) {
            m_failure = "the display \"" + display + "\" cannot be opened";
            return;
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (m_query(m_display, &event, &error, &major, &minor) == 0) {
            m_failure = "the display \"" + display + "\" has no XTest extension";
        }
    }
    ~clXTestKeyboard() {
        if (m_display != nullptr) {
            // A test that stops halfway leaves no key held on a display that may outlive it.
            if (m_failure.empty()) {
                for (unsigned const code : m_held) m_key(m_display, code, 0, 0);
            }
            XSync(m_display, 0);
            XCloseDisplay(m_display);
        }
        if (m_library != nullptr) dlclose(m_library);
    }
    clXTestKeyboard(clXTestKeyboard const&) = delete;
    clXTestKeyboard& operator=(clXTestKeyboard const&) = delete;

    // Empty while keys can be pressed; else why they cannot.
    std::string const& failure() const { return m_failure; }

    // The pointer to (x, y) of the display's screen. Without a window manager the keyboard goes to
    // the window under the pointer, which starts at the screen's middle.
    bool moveTo(int x, int y) {
        if (!m_failure.empty()) return false;
        m_motion(m_display, -1, x, y, 0);
        XSync(m_display, 0);
        return true;
    }
    // The key of a keysym's name ("Up", "Return") goes down or comes up; false when the keyboard
    // failed or the display's keyboard has no such key.
    bool down(std::string const& name) { return send(name, true); }
    bool up(std::string const& name) { return send(name, false); }

private:
    static constexpr char const* LIBRARY = "libXtst.so.6";
    using QueryExtension = int (*)(Display*, int*, int*, int*, int*);
    using FakeKeyEvent = int (*)(Display*, unsigned, int, unsigned long);
    using FakeMotionEvent = int (*)(Display*, int, int, int, unsigned long);

    bool send(std::string const& name, bool press) {
        if (!m_failure.empty()) return false;
        KeySym const symbol = XStringToKeysym(name.c_str());
        unsigned const code = symbol == NoSymbol ? 0u : XKeysymToKeycode(m_display, symbol);
        if (code == 0) return false;
        m_key(m_display, code, press ? 1 : 0, 0);
        // Sent and handled by the server before the caller goes on to wait for the game.
        XSync(m_display, 0);
        if (press) {
            m_held.insert(code);
        } else {
            m_held.erase(code);
        }
        return true;
    }

    void* m_library = nullptr;
    QueryExtension m_query = nullptr;
    FakeKeyEvent m_key = nullptr;
    FakeMotionEvent m_motion = nullptr;
    Display* m_display = nullptr;
    std::set<unsigned> m_held;
    std::string m_failure;
};

}  // namespace nsRunningGame
