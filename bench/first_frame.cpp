// Launches a program and reports how long it takes until its first frame is on the
// screen: the root window's pixels (with a compositing manager, what a user sees) are
// read through shared memory and compared with those before the launch, a poll
// costing a few milliseconds even on a 4K screen.
//
//   first_frame PROGRAM [ARGS...]
// prints "pid N" at once, then "first_frame_ms T" (or "no_frame") and waits for the
// program to end, so that the caller can read its memory and stop it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || !XShmQueryExtension(dpy)) {
        std::fprintf(stderr, "first_frame: no display with MIT-SHM\n");
        return 2;
    }
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const unsigned w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
    XShmSegmentInfo shm{};
    XImage* img = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen),
                                  ZPixmap, nullptr, &shm, w, h);
    shm.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * h, IPC_CREAT | 0600);
    shm.shmaddr = img->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    shmctl(shm.shmid, IPC_RMID, nullptr); // gone once both sides detach
    const size_t bytes = size_t(img->bytes_per_line) * h;

    XShmGetImage(dpy, root, img, 0, 0, AllPlanes);
    const std::vector<char> before(img->data, img->data + bytes);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("first_frame: spawn");
        return 2;
    }
    std::printf("pid %d\n", int(pid));
    std::fflush(stdout);
    bool seen = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        XShmGetImage(dpy, root, img, 0, 0, AllPlanes);
        if (std::memcmp(img->data, before.data(), bytes) != 0) {
            const std::chrono::duration<double, std::milli> t =
                std::chrono::steady_clock::now() - start;
            std::printf("first_frame_ms %.1f\n", t.count());
            seen = true;
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break; // ended before painting
    }
    if (!seen) std::printf("no_frame\n");
    std::fflush(stdout);
    XShmDetach(dpy, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(dpy);
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}
