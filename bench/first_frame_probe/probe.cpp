// Loaded into the window program by bench_first_frame (LD_PRELOAD): the first SDL_GL_SwapWindow, the
// moment the first frame is handed to the screen, writes the monotonic clock's nanoseconds to the file
// descriptor named by HOOPSTACK_FIRST_FRAME_FD. It changes nothing else and works on any build of the
// program, so a build from before the benchmark can be measured the same way.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static std::atomic<bool> told{false};
    if (real) real(window);
    if (told.exchange(true)) return;
    const char* fd = std::getenv("HOOPSTACK_FIRST_FRAME_FD");
    if (!fd || !*fd) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (length > 0) (void)!write(std::atoi(fd), line, static_cast<size_t>(length));
}
