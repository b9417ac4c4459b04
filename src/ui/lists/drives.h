#pragma once

#include "core/shortpath.h"

#include <QByteArrayView>
#include <QStringList>

namespace tintwell {

// The roots a drive list offers. Windows: the drive roots ("C:\"). POSIX: "/"
// first, then the mount points of the real file systems in
// /proc/self/mounts. Nothing is asked of the mounted volumes themselves, so a
// dead network mount cannot hang the caller.
QStringList mountedDriveRoots();

// The mount points of a mount table in the /proc/self/mounts format
// ("device mountpoint type options dump pass" per line, blanks in a mount
// point written as "\040"): "/" first, then the others sorted, each once.
// Kernel and memory file systems (proc, sysfs, cgroup, devpts, tmpfs, ...)
// and everything under /proc, /sys and /dev are left out.
QStringList parseMountPoints(QByteArrayView mountsText);

// The root in `roots` that holds `path`: the longest one that is `path`
// itself or one of its leading folders (letter case ignored in the Windows
// style). "/" or the first root when none does.
QString driveOf(const QString& path, const QStringList& roots, PathStyle style = nativePathStyle());

}  // namespace tintwell
