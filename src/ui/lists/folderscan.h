#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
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

// The names of one listing, kept compactly: the UTF-8 bytes of all names one
// after the other in one buffer, where each name starts, and the display
// order as positions in that list. A hundred thousand names of sixteen
// characters take about 2.4 MB this way, against about 9 MB as a list of
// strings, and freeing them is three calls to the allocator. On POSIX the
// bytes are the name as the system gave it; a name is decoded only when it
// is shown or sorted.
class NameBlock {
public:
    qsizetype size() const { return starts_.size(); }
    bool isEmpty() const { return starts_.isEmpty(); }

    // The name at `index` in display order.
    QString at(qsizetype index) const { return decoded(order_.isEmpty() ? index : qsizetype(order_.at(index))); }
    // `count` names from `first` on, in display order.
    QStringList toStringList(qsizetype first = 0, qsizetype count = -1) const;

    // Adds a name, in UTF-8, at the end of the display order. False, adding
    // nothing, once the buffer holds as many bytes as its offsets address.
    bool append(QByteArrayView utf8Name);

    // The names in the order they were added, and the display order as
    // positions in it (empty: the order they were added).
    QByteArrayView stored(qsizetype position) const;
    QString decoded(qsizetype position) const { return QString::fromUtf8(stored(position)); }
    void setOrder(QList<quint32> order) { order_ = std::move(order); }

private:
    QByteArray text_;
    QList<quint32> starts_;  // where each name begins in text_; the next one's start, or the end, ends it
    QList<quint32> order_;
};

// The names `request` asks for, hidden dot-names left out, in display order.
// Runs on a worker thread; returns early, with whatever it has read and in
// no particular order, once `cancelled` is set. A folder that cannot be
// opened, or vanishes while it is read, gives what was read of it.
NameBlock scanFolder(const ScanRequest& request, const std::atomic<bool>& cancelled);

// Puts `names` into display order: numbers by their value ("img2" before
// "img10"), letter case ignored, in the user's locale. Stops, leaving the
// order as it was, soon after `cancelled` is set; returns whether it sorted.
bool sortNames(NameBlock& names, const std::atomic<bool>& cancelled);

// Whether `folder` is a folder that can be opened for listing.
bool canListFolder(const QString& folder);

}  // namespace tintwell
