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
                 QList<QString>& names)
{
    DIR* folder = opendir(QFile::encodeName(request.folder).constData());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder)) {
        if (cancelled.load(std::memory_order_relaxed))
            break;
        if (entry->d_name[0] == '.')
            continue;
        QString name = QFile::decodeName(entry->d_name);
        if (request.kind == EntryKind::Files && !pattern.matches(name))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat target {};
            if (fstatat(dirfd(folder), entry->d_name, &target, 0) != 0)
                continue;  // a dangling link, or the entry went away
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == (request.kind == EntryKind::Folders ? DT_DIR : DT_REG))
            names.append(std::move(name));
    }
    closedir(folder);
}
#else
void readEntries(const ScanRequest& request, const NamePattern& pattern, const std::atomic<bool>& cancelled,
                 QList<QString>& names)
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
        names.append(std::move(name));
    }
}
#endif

}  // namespace

QList<QString> scanFolder(const ScanRequest& request, const std::atomic<bool>& cancelled)
{
    QList<QString> names;
    const NamePattern pattern(request.kind == EntryKind::Files ? request.pattern : QString());
    readEntries(request, pattern, cancelled, names);
    if (!cancelled.load(std::memory_order_relaxed))
        sortNames(names);
    return names;
}

void sortNames(QList<QString>& names)
{
    QCollator collator(collationLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    struct Keyed {
        QCollatorSortKey key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        keyed.push_back({collator.sortKey(names.at(i)), i});
    // Names the collator holds equal ("A" and "a" side by side on a
    // case-sensitive file system) keep a fixed order.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        if (order != 0)
            return order < 0;
        return names.at(a.index) < names.at(b.index);
    });

    QList<QString> sorted;
    sorted.reserve(names.size());
    for (const Keyed& item : keyed)
        sorted.append(std::move(names[item.index]));
    names = std::move(sorted);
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
