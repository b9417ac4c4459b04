#include "preview/picturereader.h"

#include "core/workerthreads.h"
#include "preview/picturedecode.h"

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <deque>

namespace tintwell {

namespace {

// Decoding and counting take a thread each for up to seconds; a pool of
// their own keeps them from holding up the folder listings on the shared
// worker threads. Never destroyed, like those.
QThreadPool& pictureThreads()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(2);
        return threads;
    }();
    return *pool;
}

struct Request {
    QString path;
    QSize limit;
    LangText texts;
};

}  // namespace

// What the reader and its worker share. The worker holds it as long as it
// works; the reader lets go of it when it is deleted and marks it
// cancelled, so that the worker stops at its next look and posts nothing.
struct PictureReader::Shared {
    QMutex mutex;
    PictureReader* reader = nullptr;  // under mutex; nullptr once deleted
    std::deque<Request> queue;        // under mutex
    bool working = false;             // under mutex
    std::atomic<bool> cancelled{false};
    LangText texts;                   // the reader's thread only

    // Runs `post` on the reader's thread, unless the reader is gone. The
    // mutex keeps the reader alive while the call is posted; Qt drops a
    // posted call whose object is deleted before it runs.
    template <typename F>
    void post(F&& call)
    {
        QMutexLocker lock(&mutex);
        if (reader)
            QMetaObject::invokeMethod(reader, std::forward<F>(call), Qt::QueuedConnection);
    }
};

PictureReader::PictureReader(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    qRegisterMetaType<tintwell::ReadPicture>();
    shared_->reader = this;
}

PictureReader::~PictureReader()
{
    shared_->cancelled = true;
    QMutexLocker lock(&shared_->mutex);
    shared_->reader = nullptr;
    shared_->queue.clear();
}

void PictureReader::setLanguageTexts(const LangText& texts)
{
    shared_->texts = texts;
}

void PictureReader::read(const QString& path, QSize limit)
{
    std::shared_ptr<Shared> shared = shared_;
    {
        QMutexLocker lock(&shared->mutex);
        shared->queue.push_back(Request{path, limit, shared->texts});
        if (shared->working)
            return;
        shared->working = true;
    }
    pictureThreads().start([shared] {
        for (;;) {
            Request request;
            {
                QMutexLocker lock(&shared->mutex);
                if (shared->queue.empty() || !shared->reader) {
                    shared->working = false;
                    return;
                }
                request = std::move(shared->queue.front());
                shared->queue.pop_front();
            }
            DecodedPicture decoded = decodePicture(request.path, request.limit, request.texts, &shared->cancelled);
            if (shared->cancelled)
                continue;
            const bool countLater = !decoded.full.isNull() || decoded.countLater;
            shared->post([shared, picture = std::move(decoded.picture)] {
                // On the reader's thread, which alone clears `reader`.
                if (PictureReader* reader = shared->reader)
                    emit reader->pictureRead(picture);
            });
            if (countLater) {
                const qint64 count = decoded.countLater ? decoded.countLater(&shared->cancelled)
                                                        : countColours(decoded.full, &shared->cancelled);
                decoded.full = QImage();
                decoded.countLater = nullptr;
                releaseFreedMemory();
                if (count >= 0) {
                    shared->post([shared, path = request.path, count] {
                        if (PictureReader* reader = shared->reader)
                            emit reader->coloursCounted(path, count);
                    });
                }
            }
        }
    });
}

}  // namespace tintwell
