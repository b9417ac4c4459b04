#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include "testsupport.h"

namespace tintwell::test {

// Makes each folder in `names` under `root`; false when one could not be made.
inline bool makeFolders(const QString& root, const QStringList& names)
{
    QDir dir(root);
    for (const QString& name : names)
        if (!dir.mkpath(name))
            return false;
    return true;
}

// Makes an empty file for each of `names` under `root`.
inline bool makeFiles(const QString& root, const QStringList& names)
{
    for (const QString& name : names) {
        QFile file(QDir(root).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Runs the event loop until `list` has finished listing; false on time-out.
template <typename List>
bool waitUntilListed(const List& list, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (list.isListing()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

// Runs the event loop until `done` holds; false on time-out.
template <typename Condition>
bool waitUntil(Condition done, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

}  // namespace tintwell::test
