#pragma once

#include <QString>

#include <functional>

namespace tintwell {

// One kind of private folder that Tintwell keeps in the temporary folder
// while it runs (the spool folder, a preview's folder): every one named with
// `prefix`, and each holding a lock file, `lockName`, that its program keeps
// locked for as long as it lives. A program that was killed leaves its
// folders behind, their locks free.
struct LeftoverFolderKind {
    QString prefix;
    QString lockName;

    // How a leftover folder itself goes once what it held is cleared: only
    // when it is then empty, or with whatever it still holds.
    enum class Removal { OnlyEmpty, Whole };
    Removal removal = Removal::OnlyEmpty;

    // Called for the folder of a program that has ended, with its lock held
    // by the sweep, so that no other Tintwell sweeps it at the same time:
    // removes what that program kept there. The lock file stays; the sweep
    // removes it. May be empty.
    std::function<void(const QString& folder)> clear;
};

struct SweptFolders {
    int ofEndedPrograms = 0;  // folders whose lock a program that has ended held
    int neverLocked = 0;      // old folders that never got their lock
};

// Removes the folders of `kind` in `base` that programs which have ended
// left behind: each whose lock is free (after `kind.clear` has run on it),
// and each without a lock file that is more than a minute old (its program
// was killed between making it and locking it). Never touched: a live
// program's folder, its lock held; a younger folder without a lock, which
// may be being made right now; a link named like such a folder; another
// user's folder; anything else in `base`. Reads the folder: call it off the
// window's thread.
SweptFolders removeLeftoverFolders(const QString& base, const LeftoverFolderKind& kind);

}  // namespace tintwell
