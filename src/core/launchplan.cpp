#include "core/launchplan.h"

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

QString notExecutable(const QString& toolFile)
{
    return QStringLiteral("%1 may not be run as a program: its execute permission is not set.\n\n"
                          "Allow it with:\n"
                          "    chmod +x %2\n"
                          "then press Go! again.")
        .arg(toolFile, shellQuoted({toolFile}));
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
        // A Windows program may read an argument that starts with "/" as a
        // switch of its own, so it gets its paths the way Wine shows them.
        const QString prefix = wine.prefix;
        plan.arguments = QStringList{tool.path} +
                         job.arguments([&](const QString& path) { return windowsPathInWine(path, prefix); });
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
