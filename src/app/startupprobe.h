#pragma once

namespace tintwell {

// For the start-up benchmark: when the environment variable
// TINTWELL_STARTUP_PROBE is set, the program waits for the first frame of a
// window to be painted and, at the first moment after it when the event loop
// has nothing left to do, prints one line to standard output
//
//   idle_ns=<CLOCK_MONOTONIC nanoseconds> maxrss_kb=<peak resident memory>
//
// and closes its windows, as a user closing the window would, printing
//
//   close_ns=<CLOCK_MONOTONIC nanoseconds> maxrss_kb=<peak resident memory>
//
// just before. TINTWELL_STARTUP_PROBE_CLOSE_MS=N closes them N milliseconds
// after the idle moment instead, to time the end of the program while it is
// busy. TINTWELL_STARTUP_PROBE_CLICKS=name,name,... instead clicks the
// buttons of those object names in that order at the idle moment, printing
//
//   clicked=<the names>
//
// and leaves the windows open: the program's tests start a job in the real
// program that way. Without the variable this does nothing and costs one look at the
// environment. Call it after the QApplication exists and before the first
// window is shown.
void armStartupProbe();

}  // namespace tintwell
