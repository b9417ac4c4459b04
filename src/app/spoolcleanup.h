#pragma once

#include <QString>

#include <cstdio>

namespace tintwell {

// Removes, on a worker thread, the spool folders and preview folders that
// programs killed before they could clean up left in `base` (the temporary
// folder), and
// says on standard error what it removed. The start-up never waits for it:
// the folder may be huge or on a slow disk.
void removeSpoolLeftoversInBackground(const QString& base);

// At the program's end: waits at most `waitMs` for the saves of a run's
// output still under way, stops those that take longer, says on `errors`
// which were stopped, then removes this program's spool folder.
void endSavesAndSpool(int waitMs, std::FILE* errors);

}  // namespace tintwell
