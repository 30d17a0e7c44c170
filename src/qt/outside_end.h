// Ends of the program that come from outside rather than from the ruler's close: a
// termination signal and a lost display connection. Neither may lose the settings.
#pragma once

#include <functional>

class QObject;

namespace qm {

// From the first line of main: SIGTERM, SIGHUP and SIGINT are caught and kept (the
// handler only writes to a pipe) until onTerminationSignals hands them to the event
// loop, so that none ends the program by the signal while it starts.
bool catchTerminationSignals();

// SIGTERM, SIGHUP and SIGINT run `end` in the event loop (the handler only writes to a
// pipe the loop watches), with the signal's number. Returns false when the signals
// could not be set up.
bool onTerminationSignals(QObject* context, std::function<void(int signal)> end);

// Runs `last` when the process exits without returning from main: Qt ends it with
// exit() from inside its event loop when the display connection breaks.
void onProcessExit(std::function<void()> last);

} // namespace qm
