#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix-domain socket of our own rather than Qt Network's local socket:
// Qt Network brings nine more libraries into every start (Kerberos, the
// proxy library), which cost the start-up a sixth of its time.

namespace tintwell {

namespace {

// A request is this line, the path's length in UTF-8 bytes as four bytes
// (big-endian) and the path; the answer is the acknowledgement line. The
// version in the greeting lets a newer Tintwell tell an older listener apart.
constexpr char greeting[] = "tintwell-start 1\n";
constexpr qsizetype greetingSize = qsizetype(sizeof greeting) - 1;
constexpr char acknowledgement[] = "ok\n";
constexpr qsizetype acknowledgementSize = qsizetype(sizeof acknowledgement) - 1;
// Longer than any path a file system takes; more is no request of ours.
constexpr quint32 maxPathBytes = 64 * 1024;
// A later start that connects and then says nothing is let go after this.
constexpr int requestTimeoutMs = 5000;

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

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray file = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (file.isEmpty() || size_t(file.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return true;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

// Waits until `fd` is ready for `events`, at most until the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

QString sessionInstanceAddress()
{
    // The display tells one desktop of the user from another; the settings
    // folder a test's or a second profile's store from the user's own.
    const QByteArray session = qgetenv("WAYLAND_DISPLAY") + '|' + qgetenv("DISPLAY") + '|' +
                               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8();
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(session, QCryptographicHash::Sha256).toHex().left(16));
    // The runtime folder is the user's own (mode 0700) and goes with the
    // session; the temporary folder is shared, so the name there carries the
    // user, and the socket is made for the user alone.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("tintwell-%1.socket").arg(key));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tintwell-%1-%2.socket").arg(::getuid()).arg(key));
}

struct SingleInstance::Listener {
    int fd = -1;
    dev_t device = 0;  // the socket file this start made, to remove only that one
    ino_t inode = 0;
    QSocketNotifier* notifier = nullptr;
};

SingleInstance::SingleInstance(QString address, QObject* parent) : QObject(parent), address_(std::move(address)) {}

SingleInstance::~SingleInstance()
{
    if (!listener_)
        return;
    // The socket file goes with the listener, so that the next start finds
    // none; a file another start has put there since is left alone.
    struct stat now {};
    const QByteArray file = QFile::encodeName(address_);
    if (::lstat(file.constData(), &now) == 0 && now.st_dev == listener_->device && now.st_ino == listener_->inode)
        ::unlink(file.constData());
    ::close(listener_->fd);
}

bool SingleInstance::listening() const
{
    return listener_ != nullptr;
}

SingleInstance::Claim SingleInstance::claim(const QString& path, int waitMs)
{
    sockaddr_un address{};
    if (!socketAddress(address_, address))
        return Claim::First;
    const QDeadlineTimer deadline(waitMs);
    // Two starts at once (three pictures opened together) take turns, so
    // that one listens and the others hand over to it.
    const QString lockFile = address_ + QStringLiteral(".lock");
    turn_ = std::make_unique<QLockFile>(lockFile);
    turn_->setStaleLockTime(waitMs);
    // A lock file of another user (or a link) in a shared folder is never
    // given up to us: waiting for it would only delay every start.
    struct stat lock {};
    const bool foreign = ::lstat(QFile::encodeName(lockFile).constData(), &lock) == 0 &&
                         (S_ISLNK(lock.st_mode) || lock.st_uid != ::getuid());
    if (foreign || !turn_->tryLock(remainingMs(deadline)))
        turn_.reset();

    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return Claim::First;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return Claim::First;  // nobody listens: this start will
        int error = 0;
        socklen_t size = sizeof error;
        if (!waitFor(socket.get(), POLLOUT, deadline) ||
            ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return Claim::First;
    }

    // Someone listens. From here on, a start that cannot hand over runs on
    // its own and leaves the address to the one listening.
    const auto runAlone = [this] {
        turn_.reset();
        return Claim::First;
    };
    // In a shared temporary folder another user may have put a listener at
    // our address before us: it would learn the picture's path, and could
    // answer so that no window opens at all. Only a Tintwell of this user
    // is handed anything.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::getuid())
        return runAlone();
    const QByteArray request = encodeRequest(path);
    qsizetype sent = 0;
    while (sent < request.size()) {
        const ssize_t written = ::send(socket.get(), request.constData() + sent, size_t(request.size() - sent),
                                       MSG_NOSIGNAL);
        if (written > 0)
            sent += written;
        else if (written < 0 && errno != EAGAIN && errno != EINTR)
            return runAlone();
        else if (!waitFor(socket.get(), POLLOUT, deadline))
            return runAlone();
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < acknowledgementSize) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            return runAlone();
        char buffer[16];
        const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return runAlone();
        if (got > 0)
            answer.append(buffer, got);
    }
    if (answer != QByteArray(acknowledgement, acknowledgementSize))
        return runAlone();
    turn_.reset();
    return Claim::HandedOver;
}

void SingleInstance::listen()
{
    if (!turn_)
        return;
    const auto giveBackTurn = qScopeGuard([this] { turn_.reset(); });
    sockaddr_un address{};
    if (!socketAddress(address_, address))
        return;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return;
    // Nobody answered on the address while this start held the turn, so a
    // socket file there was left by a Tintwell that was killed: it goes.
    // The file is made for the user alone, also in a shared folder.
    const QByteArray file = QFile::encodeName(address_);
    ::unlink(file.constData());
    const mode_t previousMask = ::umask(0077);
    const int bound = ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previousMask);
    struct stat made {};
    if (bound != 0 || ::listen(socket.get(), 16) != 0 || ::lstat(file.constData(), &made) != 0)
        return;

    listener_ = std::make_unique<Listener>();
    listener_->fd = socket.release();
    listener_->device = made.st_dev;
    listener_->inode = made.st_ino;
    listener_->notifier = new QSocketNotifier(listener_->fd, QSocketNotifier::Read, this);
    connect(listener_->notifier, &QSocketNotifier::activated, this, [this] { acceptStarts(); });
}

void SingleInstance::acceptStarts()
{
    for (;;) {
        const int fd = ::accept4(listener_->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // Each later start is read as it writes, with a bound on its size
        // and on its time, so that none can hold up or fill the window.
        auto* reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        auto* timeout = new QTimer(reader);
        auto received = std::make_shared<QByteArray>();
        auto closed = std::make_shared<bool>(false);
        const auto finish = [reader, timeout, fd, closed] {
            if (std::exchange(*closed, true))
                return;
            timeout->stop();
            reader->setEnabled(false);
            ::close(fd);
            reader->deleteLater();
        };
        connect(timeout, &QTimer::timeout, reader, finish);
        timeout->start(requestTimeoutMs);
        connect(reader, &QSocketNotifier::activated, this, [this, fd, received, finish] {
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (got <= 0) {
                finish();
                return;
            }
            received->append(buffer, got);
            if (received->size() < greetingSize + 4)
                return;
            if (!received->startsWith(QByteArray(greeting, greetingSize))) {
                finish();
                return;
            }
            const quint32 length = qFromBigEndian<quint32>(received->constData() + greetingSize);
            if (length > maxPathBytes) {
                finish();
                return;
            }
            if (received->size() < greetingSize + 4 + qsizetype(length))
                return;
            const QString path = QString::fromUtf8(received->mid(greetingSize + 4, length));
            // The answer goes before the path is opened: opening may show a
            // box, and the later start need not wait for the user to read it.
            ::send(fd, acknowledgement, size_t(acknowledgementSize), MSG_NOSIGNAL);
            finish();
            emit startRequested(path);
        });
    }
}

}  // namespace tintwell
