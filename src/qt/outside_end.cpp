/*
 * Turns termination signals into calls from the Qt event loop and keeps one action for process
 * exit. The signal handler writes the signal's number to a pipe, and a socket notifier reads it
 * back where ordinary code may run. Signals caught before the notifier exists wait in the pipe.
 */
#include "outside_end.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdlib>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qm {

namespace {

#ifndef _WIN32
int signalPipe[2] = {-1, -1};

extern "C" void noteSignal(int sig) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1); // async-signal-safe
    errno = saved;
}
#endif

std::function<void()>& lastAction() {
    static std::function<void()> f;
    return f;
}

// Empties the slot before the call, so a stored action runs at most once.
extern "C" void runLastAction() {
    if (auto& f = lastAction()) {
        auto once = std::move(f);
        f = nullptr;
        once();
    }
}

} // namespace

bool catchTerminationSignals() {
#ifdef _WIN32
    return false; // no such signals there
#else
    // Made once, so a second call keeps the bytes already waiting. Non-blocking ends let the
    // handler return when the pipe is full and the read loop stop when it is empty.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    bool ok = true;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT})
        ok = ::sigaction(sig, &sa, nullptr) == 0 && ok;
    return ok;
#endif
}

bool onTerminationSignals(QObject* context, std::function<void(int)> end) {
#ifdef _WIN32
    (void)context;
    (void)end;
    return false; // no such signals there
#else
    if (!catchTerminationSignals()) return false; // once more: harmless when caught already
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [end] {
        unsigned char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            end(byte);
    });
    return true;
#endif
}

void onProcessExit(std::function<void()> last) {
    // The slot exists before the handler is registered, so it is destroyed after the
    // handler has run.
    auto& slot = lastAction();
    static const bool registered = std::atexit(runLastAction) == 0;
    (void)registered;
    // A later call replaces the action set before.
    slot = std::move(last);
}

} // namespace qm
