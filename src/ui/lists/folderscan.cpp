#include "ui/lists/folderscan.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QFile>
#include <QLocale>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <limits>
#include <queue>
#include <system_error>
#include <vector>

namespace tintwell {
namespace {

namespace fs = std::filesystem;

fs::path toFileSystemPath(const QString& folder)
{
#ifdef Q_OS_WIN
    return fs::path(QDir::toNativeSeparators(folder).toStdWString());
#else
    return fs::path(QFile::encodeName(folder).toStdString());
#endif
}

#ifndef Q_OS_UNIX
QString nameOf(const fs::directory_entry& entry)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(entry.path().filename().native());
#else
    const std::string& name = entry.path().filename().native();
    return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
#endif
}
#endif

bool globMatches(QStringView name, QStringView foldedPattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;  // position in the pattern just after the last '*'
    qsizetype starName = 0;  // where in the name that '*' is matched up to
    while (n < name.size()) {
        if (p < foldedPattern.size() && foldedPattern.at(p) == u'*') {
            starAt = ++p;
            starName = n;
        } else if (p < foldedPattern.size() &&
                   (foldedPattern.at(p) == u'?' || foldedPattern.at(p) == name.at(n).toCaseFolded())) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < foldedPattern.size() && foldedPattern.at(p) == u'*')
        ++p;
    return p == foldedPattern.size();
}

// The C locale has no collation rules of its own: Qt then compares code
// units and ignores the numeric and letter-case settings, so the lists would
// put "B" before "a" and "10" before "9". A neutral locale gives the order
// the lists promise.
QLocale collationLocale()
{
    const QLocale system;
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

}  // namespace

QByteArrayView NameBlock::stored(qsizetype position) const
{
    const qsizetype start = starts_.at(position);
    const qsizetype end = position + 1 < starts_.size() ? qsizetype(starts_.at(position + 1)) : text_.size();
    return QByteArrayView(text_).sliced(start, end - start);
}

QStringList NameBlock::toStringList(qsizetype first, qsizetype count) const
{
    if (count < 0 || first + count > size())
        count = size() - first;
    QStringList names;
    names.reserve(count);
    for (qsizetype index = first; index < first + count; ++index)
        names.append(at(index));
    return names;
}

bool NameBlock::append(QByteArrayView utf8Name)
{
    if (text_.size() + utf8Name.size() > qsizetype(std::numeric_limits<quint32>::max()))
        return false;
    // The buffers grow by reallocation, which for big blocks moves pages
    // instead of copying them, so a growing listing never holds two copies.
    starts_.append(quint32(text_.size()));
    text_.append(utf8Name);
    if (!order_.isEmpty())
        order_.append(quint32(starts_.size() - 1));
    return true;
}

NamePattern::NamePattern(const QString& pattern)
{
    for (const QString& alternative : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = alternative.trimmed();
        if (!trimmed.isEmpty())
            alternatives_.append(trimmed.toCaseFolded());
    }
}

bool NamePattern::matches(QStringView name) const
{
    if (alternatives_.isEmpty())
        return true;
    return std::any_of(alternatives_.begin(), alternatives_.end(),
                       [&](const QString& alternative) { return globMatches(name, alternative); });
}

namespace {

#ifdef Q_OS_UNIX
// Reads the folder's entries straight from the system: the entry type comes
// with the name on most file systems, so only links and the odd file system
// that leaves the type out cost a look at the entry itself.
void readEntries(const ScanRequest& request, const NamePattern& pattern, const std::atomic<bool>& cancelled,
                 NameBlock& names)
{
    DIR* folder = opendir(QFile::encodeName(request.folder).constData());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder)) {
        if (cancelled.load(std::memory_order_relaxed))
            break;
        if (entry->d_name[0] == '.')
            continue;
        // The system's bytes are kept; Qt reads file names as UTF-8 here.
        const QByteArrayView bytes(entry->d_name);
        if (request.kind == EntryKind::Files && !pattern.matches(QFile::decodeName(entry->d_name)))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat target {};
            if (fstatat(dirfd(folder), entry->d_name, &target, 0) != 0)
                continue;  // a dangling link, or the entry went away
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == (request.kind == EntryKind::Folders ? DT_DIR : DT_REG) && !names.append(bytes))
            break;
    }
    closedir(folder);
}
#else
void readEntries(const ScanRequest& request, const NamePattern& pattern, const std::atomic<bool>& cancelled,
                 NameBlock& names)
{
    std::error_code error;
    fs::directory_iterator entry(toFileSystemPath(request.folder), fs::directory_options::skip_permission_denied,
                                 error);
    if (error)
        return;
    for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
        if (error || cancelled.load(std::memory_order_relaxed))
            break;
        QString name = nameOf(*entry);
        if (name.startsWith(u'.'))
            continue;
        std::error_code typeError;
        if (request.kind == EntryKind::Folders) {
            if (!entry->is_directory(typeError))
                continue;
        } else {
            // The name first: it costs nothing, while the type may need a
            // look at the file itself.
            if (!pattern.matches(name) || !entry->is_regular_file(typeError))
                continue;
        }
        if (!names.append(name.toUtf8()))
            break;
    }
}
#endif

}  // namespace

NameBlock scanFolder(const ScanRequest& request, const std::atomic<bool>& cancelled)
{
    NameBlock names;
    const NamePattern pattern(request.kind == EntryKind::Files ? request.pattern : QString());
    readEntries(request, pattern, cancelled, names);
    sortNames(names, cancelled);
    return names;
}

namespace {

// The sort works on runs of this many names: a run's sort keys are made,
// used and freed together, so a big folder never holds a key for every name
// (a key takes about 140 bytes, more than the name itself).
constexpr qsizetype sortRun = 8192;
// How often a long step looks at the cancel flag.
constexpr qsizetype cancelCheckEvery = 1024;

struct Keyed {
    QCollatorSortKey key;
    quint32 position;
};

// Display order between two names: by their keys, and names the collator
// holds equal ("A" and "a" side by side on a case-sensitive file system) by
// their characters, so that the order is always the same.
bool comesBefore(const NameBlock& names, const Keyed& a, const Keyed& b)
{
    const int order = a.key.compare(b.key);
    if (order != 0)
        return order < 0;
    return names.stored(a.position) < names.stored(b.position);
}

}  // namespace

bool sortNames(NameBlock& names, const std::atomic<bool>& cancelled)
{
    const auto isCancelled = [&] { return cancelled.load(std::memory_order_relaxed); };
    const qsizetype count = names.size();
    if (count < 2 || isCancelled())
        return !isCancelled();
    QCollator collator(collationLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    // Sort each run on its own keys.
    QList<quint32> runs(count);
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(std::min(count, sortRun)));
    for (qsizetype runStart = 0; runStart < count; runStart += sortRun) {
        const qsizetype runEnd = std::min(count, runStart + sortRun);
        keyed.clear();
        for (qsizetype position = runStart; position < runEnd; ++position) {
            if ((position - runStart) % cancelCheckEvery == 0 && isCancelled())
                return false;
            keyed.push_back({collator.sortKey(names.decoded(position)), quint32(position)});
        }
        std::sort(keyed.begin(), keyed.end(),
                  [&](const Keyed& a, const Keyed& b) { return comesBefore(names, a, b); });
        for (qsizetype i = 0; i < runEnd - runStart; ++i)
            runs[runStart + i] = keyed[size_t(i)].position;
    }
    keyed = {};
    if (count <= sortRun) {
        names.setOrder(std::move(runs));
        return true;
    }

    // Merge the runs, holding a key only for the name at the head of each.
    struct Head {
        Keyed item;
        qsizetype next;  // the run's next entry in `runs`
        qsizetype end;
    };
    const auto after = [&](const Head& a, const Head& b) { return comesBefore(names, b.item, a.item); };
    std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
    const auto headAt = [&](qsizetype at, qsizetype end) {
        const quint32 position = runs.at(at);
        return Head{{collator.sortKey(names.decoded(position)), position}, at + 1, end};
    };
    for (qsizetype runStart = 0; runStart < count; runStart += sortRun)
        heads.push(headAt(runStart, std::min(count, runStart + sortRun)));
    QList<quint32> order;
    order.reserve(count);
    while (!heads.empty()) {
        if (order.size() % cancelCheckEvery == 0 && isCancelled())
            return false;
        const Head head = heads.top();
        heads.pop();
        order.append(head.item.position);
        if (head.next < head.end)
            heads.push(headAt(head.next, head.end));
    }
    names.setOrder(std::move(order));
    return true;
}

bool canListFolder(const QString& folder)
{
    std::error_code error;
    const fs::path path = toFileSystemPath(folder);
    if (!fs::is_directory(path, error))
        return false;
    const fs::directory_iterator probe(path, error);
    return !error;
}

}  // namespace tintwell
