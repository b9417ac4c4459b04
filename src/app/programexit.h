#pragma once

namespace tintwell {

// Ends the process with `code` at once, after main() has let its windows
// and services go: standard output and error are flushed, and then nothing
// else runs. Static objects are not destroyed and no thread is waited for,
// so a listing thread still reading or sorting a big folder is stopped by
// the system together with the process; it never runs on while the objects
// it uses are torn down. Nothing is lost: every setting is written through
// to its store when it changes.
[[noreturn]] void endProgramProcess(int code);

}  // namespace tintwell
