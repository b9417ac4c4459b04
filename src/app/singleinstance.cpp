#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tintwell {

namespace {

// A request is this line, the path's length in UTF-8 bytes as four bytes
// (big-endian) and the path; the answer is the acknowledgement line. The
// version in the greeting lets a newer Tintwell tell an older listener apart.
constexpr char greeting[] = "tintwell-start 1\n";
constexpr qsizetype greetingSize = qsizetype(sizeof greeting) - 1;
constexpr char acknowledgement[] = "ok\n";
// Longer than any path a file system takes; more is no request of ours.
constexpr quint32 maxPathBytes = 64 * 1024;

QByteArray encodeRequest(const QString& path)
{
    const QByteArray name = path.toUtf8();
    QByteArray request(greeting, greetingSize);
    char length[4];
    qToBigEndian(quint32(name.size()), length);
    request.append(length, 4);
    request.append(name);
    return request;
}

}  // namespace

QString sessionInstanceAddress()
{
#ifdef Q_OS_UNIX
    // The display tells one desktop of the user from another; the settings
    // folder a test's or a second profile's store from the user's own.
    const QByteArray session = qgetenv("WAYLAND_DISPLAY") + '|' + qgetenv("DISPLAY") + '|' +
                               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(session, QCryptographicHash::Sha256).toHex().left(16));
    // The runtime folder is the user's own (mode 0700) and goes with the
    // session; the temporary folder is shared, so the name there carries the
    // user and the socket is made for the user alone.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("tintwell-%1.socket").arg(key));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tintwell-%1-%2.socket").arg(getuid()).arg(key));
#else
    return {};
#endif
}

SingleInstance::SingleInstance(QString address, QObject* parent) : QObject(parent), address_(std::move(address)) {}

SingleInstance::~SingleInstance()
{
    // The socket file goes with the listener, so the next start finds none.
    if (server_)
        server_->close();
}

bool SingleInstance::listening() const
{
    return server_ && server_->isListening();
}

SingleInstance::Claim SingleInstance::claim(const QString& path, int waitMs)
{
    if (address_.isEmpty())
        return Claim::First;
    const QDeadlineTimer deadline(waitMs);
    const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
    // Two starts at once (three pictures opened together) take turns, so
    // that one listens and the others hand over to it.
    turn_ = std::make_unique<QLockFile>(address_ + QStringLiteral(".lock"));
    turn_->setStaleLockTime(waitMs);
    if (!turn_->tryLock(left()))
        turn_.reset();

    QLocalSocket socket;
    socket.connectToServer(address_);
    if (!socket.waitForConnected(left()))
        return Claim::First;
    socket.write(encodeRequest(path));
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(left()))
        answer += socket.readAll();
    if (answer == acknowledgement) {
        turn_.reset();
        return Claim::HandedOver;
    }
    // A listener that does not answer is no Tintwell that can take the path:
    // this start runs on its own and leaves the address to it.
    turn_.reset();
    return Claim::First;
}

void SingleInstance::listen()
{
    if (!turn_)
        return;
    // Nobody listened. A socket file left by a Tintwell that was killed
    // refuses connections and would make listening fail: it goes first.
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(address_)) {
        QLocalServer::removeServer(address_);
        if (!server_->listen(address_)) {
            delete server_;
            server_ = nullptr;
        }
    }
    turn_.reset();
    if (!server_)
        return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < greetingSize + 4)
        return;
    const QByteArray head = socket->peek(greetingSize + 4);
    if (!head.startsWith(QByteArray(greeting, greetingSize))) {
        socket->abort();
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(head.constData() + greetingSize);
    if (length > maxPathBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < greetingSize + 4 + qint64(length))
        return;
    socket->skip(greetingSize + 4);
    const QString path = QString::fromUtf8(socket->read(length));
    // The answer goes before the path is opened: opening may show a box,
    // and the other start need not wait for the user to read it.
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit startRequested(path);
}

}  // namespace tintwell
