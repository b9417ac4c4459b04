#pragma once

class QCoreApplication;

namespace tintwell {

// SIGTERM, SIGINT and SIGHUP (a session's end, Ctrl+C at the terminal it was
// started from, the terminal closing) end the program as closing its window
// does: the event loop stops, the windows go and with them every run of the
// tool, each ended with all it started. The handler only writes to a pipe
// that the event loop reads, since almost nothing else is safe in one. Does
// nothing on Windows, which has none of these signals.
void quitOnTerminationSignals(QCoreApplication& app);

}  // namespace tintwell
