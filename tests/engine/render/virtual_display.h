// Gives the render tests an X display: the one in $DISPLAY, else an Xvfb server started for this test
// program (and stopped when it ends). Without either, the tests that need one skip with a message.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace render_test {

class VirtualDisplay {
public:
    static VirtualDisplay& Get() {
        static VirtualDisplay display;
        return display;
    }
    bool Available() const { return _available; }
    const std::string& Why() const { return _why; }

    ~VirtualDisplay() {
        if (_server > 0) {
            ::kill(_server, SIGTERM);
            ::waitpid(_server, nullptr, 0);
        }
    }

private:
    VirtualDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            _available = true;
            return;
        }
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
            _why = "no X display and no Xvfb (install xvfb)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            _why = "cannot make a pipe for Xvfb";
            return;
        }
        _server = ::fork();
        if (_server == 0) {
            // The server goes with the test program, even when that one crashes.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            _why = "Xvfb did not start";
            return;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        _available = true;
    }

    bool _available = false;
    std::string _why;
    pid_t _server = -1;
};

}  // namespace render_test

#define REQUIRE_DISPLAY()                                                                  \
    do {                                                                                   \
        if (!render_test::VirtualDisplay::Get().Available())                               \
            GTEST_SKIP() << "needs a display: " << render_test::VirtualDisplay::Get().Why(); \
    } while (false)
