#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QLocalSocket;

namespace tintwell {

// The address the Tintwell of this user session listens on: one per user,
// display and settings folder, so that two desktops of one user, or a test
// with a settings folder of its own, each have their own window.
QString sessionInstanceAddress();

// One Tintwell per user session. The first start listens on the session's
// address; a later start hands its picture or folder (or nothing) to it and
// ends, and the running window opens what it was handed and comes to the
// front. A start that finds nobody listening, or a listener that does not
// answer within the wait, starts its own window as before: a single
// instance is a convenience, never a reason not to start.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString address, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,       // no Tintwell ran: this one listens now (or could not, and runs alone)
        HandedOver,  // the running Tintwell took the path: this start ends
    };
    // Blocks for at most `waitMs` on the running Tintwell. Call it before
    // the window system is touched, so that a handed-over start costs
    // nothing of it. After First, this start holds the session's turn until
    // listen(): a start at the same moment waits for it and hands over.
    Claim claim(const QString& path, int waitMs = 3000);
    // Listens for later starts, once the application object exists (the
    // listener needs its event loop), and gives the turn back.
    void listen();
    // Whether this start listens for later ones.
    bool listening() const;

signals:
    // A later start handed over `path` (empty: it named none).
    void startRequested(const QString& path);

private:
    struct Listener;
    void acceptStarts();

    QString address_;
    std::unique_ptr<QLockFile> turn_;
    std::unique_ptr<Listener> listener_;
};

}  // namespace tintwell
