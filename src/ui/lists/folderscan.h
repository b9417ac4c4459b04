#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <atomic>

namespace tintwell {

// What a worker lists in one folder: its subfolders, or its regular files
// whose names match a pattern.
enum class EntryKind { Folders, Files };

struct ScanRequest {
    QString folder;  // absolute, either separator
    EntryKind kind = EntryKind::Folders;
    QString pattern;  // for Files: "*.bmp", "a?c*", several joined by ';'; empty matches every name
};

// A file name pattern: '*' stands for any run of characters, '?' for one,
// ';' separates alternatives; letter case is ignored, as file names are
// matched on Windows.
class NamePattern {
public:
    explicit NamePattern(const QString& pattern);
    bool matches(QStringView name) const;

private:
    QList<QString> alternatives_;  // case folded
};

// The names `request` asks for, hidden dot-names left out, in display order.
// Runs on a worker thread; returns early, with whatever it has, once
// `cancelled` is set. A folder that cannot be opened, or vanishes while it is
// read, gives what was read of it.
QList<QString> scanFolder(const ScanRequest& request, const std::atomic<bool>& cancelled);

// Display order for names: numbers by their value ("img2" before "img10"),
// letter case ignored, in the user's locale.
void sortNames(QList<QString>& names);

// Whether `folder` is a folder that can be opened for listing.
bool canListFolder(const QString& folder);

}  // namespace tintwell
