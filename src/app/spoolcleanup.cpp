#include "spoolcleanup.h"

#include "core/preview.h"
#include "core/spoolfile.h"
#include "core/workerthreads.h"

#include <QDir>
#include <QFileInfo>

namespace tintwell {

namespace {

void say(std::FILE* errors, const QString& text)
{
    std::fprintf(errors, "tintwell: %s\n", text.toLocal8Bit().constData());
    std::fflush(errors);
}

}  // namespace

void removeSpoolLeftoversInBackground(const QString& base)
{
    // On a pool thread, a Qt thread: Qt code in a thread that Qt did not
    // start crashed the Windows build at the thread's end.
    workerThreads().start([base] {
        const SpoolFolder::Leftovers left = SpoolFolder::removeLeftovers(base);
        if (left.folders > 0)
            say(stderr, QStringLiteral("removed %1 leftover spool folder(s) with %2 bytes of tool output from %3: "
                                       "a Tintwell that was killed or crashed left them")
                            .arg(left.folders)
                            .arg(left.bytes)
                            .arg(QDir::toNativeSeparators(base)));
        // A preview's folder holds a copy of the user's picture: it goes too.
        if (const int previews = PreviewFolder::removeLeftovers(base); previews > 0)
            say(stderr, QStringLiteral("removed %1 leftover preview folder(s) from %2: a Tintwell that was killed or "
                                       "crashed left them")
                            .arg(previews)
                            .arg(QDir::toNativeSeparators(base)));
    });
}

void endSavesAndSpool(int waitMs, std::FILE* errors)
{
    SpoolSaves& saves = SpoolSaves::ofThisProcess();
    const std::vector<QString> underWay = saves.underWay();
    for (const QString& target : underWay)
        say(errors, QStringLiteral("waiting for the tool's output to be saved to %1").arg(QDir::toNativeSeparators(target)));
    // A stopped save gets a moment to remove its unfinished copy.
    constexpr int stopMs = 1000;
    for (const SpoolSaves::Stopped& stopped : saves.finish(waitMs, stopMs)) {
        const QString target = QDir::toNativeSeparators(stopped.target);
        if (stopped.ended)
            say(errors, QStringLiteral("saving the tool's output to %1 was stopped as the program ended; %1 was "
                                       "left as it was")
                            .arg(target));
        else
            say(errors, QStringLiteral("saving the tool's output to %1 was stopped as the program ended; %1 was "
                                       "left as it was, but an unfinished copy may remain in %2")
                            .arg(target, QDir::toNativeSeparators(QFileInfo(stopped.target).absolutePath())));
    }
    SpoolFolder::forThisProcess()->remove();
}

}  // namespace tintwell
