/*
 * Looks for a named display in the environment and arguments, and stands in for Qt's message
 * handler while a guard lives. The guard's constructor installs holdMessage, which queues messages
 * in heldMessages; the destructor puts the earlier handler back and replays them in order. A fatal
 * message is not queued but ends the process on the spot.
 */
#include "displaycheck.h"

#include "commandline.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tintwell {

namespace {

// A variable set to an empty string counts as not set.
bool environmentHas(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

// A message handler takes no user pointer, so the guard's state sits here, and only one guard may
// exist at a time.
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The display is named but could not be opened, or no platform
        // plugin loads: say so in one line and end as a failed start.
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        QString named;
        if (!wayland.isEmpty())
            named += QStringLiteral("WAYLAND_DISPLAY=") + QString::fromLocal8Bit(wayland);
        if (!display.isEmpty())
            named += (named.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("DISPLAY=") +
                     QString::fromLocal8Bit(display);
        printForUser(QStringLiteral("tintwell: the display could not be opened%1. Start Tintwell on a running "
                                    "desktop, with ssh -X, or under xvfb-run.")
                         .arg(named.isEmpty() ? QString() : QStringLiteral(" (") + named + QLatin1Char(')')),
                     true);
        // Returning would let Qt abort. No destructors run here, so messages held so far are
        // dropped.
        std::_Exit(1);
    }
    heldMessages->push_back({type, context.category ? QByteArray(context.category) : QByteArray(),
                             context.file ? QByteArray(context.file) : QByteArray(),
                             context.function ? QByteArray(context.function) : QByteArray(), context.line, text});
}

}  // namespace

bool windowSystemNamed(int argc, char* argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (environmentHas("DISPLAY") || environmentHas("WAYLAND_DISPLAY") || environmentHas("QT_QPA_PLATFORM"))
        return true;
    for (int index = 1; index < argc; ++index) {
        // The ten characters compared include the "=", so "-platform=xcb" matches and
        // "-platformtheme" does not.
        if (std::strcmp(argv[index], "-platform") == 0 || std::strncmp(argv[index], "-platform=", 10) == 0 ||
            std::strcmp(argv[index], "--platform") == 0)
            return true;
    }
    return false;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

QString noDisplayMessage()
{
    return QStringLiteral("tintwell: no display found (DISPLAY and WAYLAND_DISPLAY are not set). Start Tintwell on a "
                          "desktop, with ssh -X, or under xvfb-run.");
}

DisplayOpenGuard::DisplayOpenGuard()
{
    // The list must exist before the handler that appends to it is installed.
    heldMessages = new std::vector<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdMessage);
}

DisplayOpenGuard::~DisplayOpenGuard()
{
    // Restored first, or the replay would come back to holdMessage and grow the list being walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : *heldMessages) {
        const QMessageLogContext context(held.file.isEmpty() ? nullptr : held.file.constData(), held.line,
                                         held.function.isEmpty() ? nullptr : held.function.constData(),
                                         held.category.isEmpty() ? nullptr : held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    delete heldMessages;
    heldMessages = nullptr;
}

}  // namespace tintwell
