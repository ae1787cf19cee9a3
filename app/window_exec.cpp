// The headless program's way to a window: it hands its whole command line to hoopstack_window.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/window_launch.h"

namespace {

constexpr const char* kWindowProgram = "hoopstack_window";

// Beside the real file of this program, wherever it was started from or linked to.
std::filesystem::path WindowProgramPath(std::string& error) {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot find this program's own folder (/proc/self/exe): " + failed.message();
        return {};
    }
    return self.parent_path() / kWindowProgram;
}

}  // namespace

int RunInWindow(const CommandLine&, char** argv) {
    std::string error;
    const std::filesystem::path program = WindowProgramPath(error);
    if (program.empty()) {
        std::cerr << "hoopstack: " << error << "\n";
        return EXIT_FAILURE;
    }
    // Same process, arguments and environment: the window program makes the same choice of window or
    // picture and exits with the status of the run.
    std::cout.flush();
    ::execv(program.c_str(), argv);
    std::cerr << "hoopstack: cannot start the window program " << program.string() << ": " << std::strerror(errno)
              << "\n";
    return EXIT_FAILURE;
}
