#include "core/launchplan.h"

#include <QDir>
#include <QFileInfo>

namespace tintwell {

namespace refusal {

QString toolIsFolder(const QString& toolFile)
{
    return QStringLiteral("%1 is a folder, not the tool.\n\n"
                          "Pick the tool's own file with File > Set path for Bright.exe..., then press Go! again.")
        .arg(toolFile);
}

QString dosProgram(const QString& toolFile)
{
    return QStringLiteral("%1 is an MS-DOS (or 16-bit Windows) program, which Wine cannot run.\n\n"
                          "Get a version of the tool made for Windows or for Linux and pick it with "
                          "File > Set path for Bright.exe....")
        .arg(toolFile);
}

QString noWine(const QString& toolFile)
{
    return QStringLiteral("%1 is a Windows program. On Linux it runs through Wine, and Wine is not installed "
                          "(there is no \"wine\" command on PATH).\n\n"
                          "Install it with:\n"
                          "    sudo apt-get install wine\n"
                          "then press Go! again.")
        .arg(toolFile);
}

QString noWine32(const QString& toolFile)
{
    return QStringLiteral("%1 is a 32-bit Windows program. Wine is installed, but without its 32-bit part, "
                          "so it cannot run this program.\n\n"
                          "Add the 32-bit part with:\n"
                          "    sudo dpkg --add-architecture i386\n"
                          "    sudo apt-get update\n"
                          "    sudo apt-get install wine32:i386\n"
                          "then press Go! again.")
        .arg(toolFile);
}

QString wineFolderWithout32BitHalf(const QString& toolFile, const QString& wineFolder)
{
    const QString prefix = QDir::cleanPath(wineFolder);
    const QString moved = prefix + QStringLiteral("-64bit-only");
    return QStringLiteral("%1 is a Windows program, and the Wine folder %2 cannot run it: the folder was made "
                          "before 32-bit Wine was installed, so it has no 32-bit half (its "
                          "drive_c/windows/syswow64 is empty), and Wine does not add one later.\n\n"
                          "Move the folder aside with:\n"
                          "    mv %3 %4\n"
                          "then press Go! again: Wine makes a new folder at its next start. Programs "
                          "installed in the old folder stay in the moved one.")
        .arg(toolFile, prefix, shellQuoted({prefix}), shellQuoted({moved}));
}

QString notExecutable(const QString& toolFile)
{
    return QStringLiteral("%1 may not be run as a program: its execute permission is not set.\n\n"
                          "Allow it with:\n"
                          "    chmod +x %2\n"
                          "then press Go! again.")
        .arg(toolFile, shellQuoted({toolFile}));
}

QString nameOutsideWineCodePage(const QString& path, unsigned codePage)
{
    return QStringLiteral("The name %1 holds characters that the tool cannot be given: it is a Windows "
                          "program, and under Wine its command line reaches it in Windows code page %2, "
                          "which lacks them. The tool would get a look-alike name and open or write "
                          "another file.\n\n"
                          "Rename the file or folder to letters of that code page, or start Tintwell in a "
                          "locale whose code page has them (Wine takes it from LC_ALL, LC_CTYPE or LANG), "
                          "then press Go! again.")
        .arg(path)
        .arg(codePage);
}

}  // namespace refusal

LaunchPlan planPosixLaunch(const ToolJob& job, const WineSetup& wine)
{
    LaunchPlan plan;
    const ToolFile tool = findToolFile(job.toolSetting);
    plan.toolFile = tool.path;
    const auto refuse = [&](const QString& why) {
        plan.outcome = LaunchPlan::Outcome::Refused;
        plan.refusal = why;
        return plan;
    };
    if (!tool.found) {
        plan.outcome = LaunchPlan::Outcome::NotFound;
        return plan;
    }
    const QFileInfo info(tool.path);
    if (info.isDir())
        return refuse(refusal::toolIsFolder(tool.path));

    const ProgramKind kind = programKind(tool.path);
    switch (kind) {
    case ProgramKind::Dos:
        return refuse(refusal::dosProgram(tool.path));
    case ProgramKind::Windows32:
    case ProgramKind::Windows64:
    case ProgramKind::WindowsOther: {
        // Wine reads the file; it needs no execute bit of its own.
        if (wine.wine.isEmpty())
            return refuse(refusal::noWine(tool.path));
        // Without its 32-bit part Wine exits 0 and runs nothing, so the
        // header has to decide before anything is started.
        if (kind == ProgramKind::Windows32 && !wine.has32BitPart)
            return refuse(refusal::noWine32(tool.path));
        plan.throughWine = true;
        plan.program = wine.wine;
        // Once the 32-bit part is installed, the wine command starts every
        // program through the 32-bit loader first, and in a folder made
        // before that, this fails for any program ("could not load
        // kernel32.dll", exit 53), which would read as the tool's own
        // failure. The 64-bit loader still runs a 64-bit program there; a
        // 32-bit one needs a new folder.
        if (wine.has32BitPart && !wineFolderHas32BitHalf(wine.prefix)) {
            if (kind == ProgramKind::Windows32 || wine.loader64.isEmpty())
                return refuse(refusal::wineFolderWithout32BitHalf(tool.path, wine.prefix));
            plan.program = wine.loader64;
        }
        // A Windows program may read an argument that starts with "/" as a
        // switch of its own, so it gets its paths the way Wine shows them.
        const QString prefix = wine.prefix;
        QString lostName;
        plan.arguments = QStringList{tool.path} + job.arguments([&](const QString& path) {
            // Every file and folder the tool gets: what it reads, what it
            // writes, and the folders on the way to each, as the tool gets
            // them (a drive's letter stands for the folder it leads to).
            const QString windows = windowsPathInWine(path, prefix);
            if (lostName.isEmpty() && !codePageCarries(windows, wine.codePage))
                lostName = path;
            return windows;
        });
        if (!lostName.isEmpty())
            return refuse(refusal::nameOutsideWineCodePage(lostName, wine.codePage));
        return plan;
    }
    case ProgramKind::Other:
        break;
    }
    if (!info.isExecutable())
        return refuse(refusal::notExecutable(tool.path));
    plan.program = tool.path;
    plan.arguments = job.arguments();
    return plan;
}

}  // namespace tintwell
