#pragma once

#include "core/toolfile.h"
#include "core/tooljob.h"

#include <QString>
#include <QStringList>

namespace tintwell {

// How a job is started on POSIX, decided before anything runs: the program
// and its arguments, or why it cannot start.
struct LaunchPlan {
    enum class Outcome { Run, NotFound, Refused };
    Outcome outcome = Outcome::Run;
    QString toolFile;     // the tool file found, or the one looked for
    QString program;      // what is executed: the tool itself, or wine
    bool throughWine = false;
    QStringList arguments;
    QString refusal;      // for Refused: what is missing and how to get it
};

// A Windows tool runs through Wine with its paths in Windows form; anything
// else the system runs itself. Checks, in order: the tool file is there, is
// no folder, is not a DOS program, has Wine and the part of Wine it needs
// (in a Wine folder that can run it), or, when it is no Windows program, may
// be executed; and for a Windows tool, that every path it gets survives the
// ANSI code page Wine gives it.
LaunchPlan planPosixLaunch(const ToolJob& job, const WineSetup& wine);

// The texts of the refusal boxes, with the tool file's path in them.
namespace refusal {
QString toolIsFolder(const QString& toolFile);
QString dosProgram(const QString& toolFile);
QString noWine(const QString& toolFile);
QString noWine32(const QString& toolFile);
QString wineFolderWithout32BitHalf(const QString& toolFile, const QString& prefix);
QString notExecutable(const QString& toolFile);
QString nameOutsideWineCodePage(const QString& path, unsigned codePage);
}  // namespace refusal

}  // namespace tintwell
