#pragma once

#include <QRunnable>
#include <QThreadPool>

#include <utility>

namespace tintwell {

// The threads that do the slow work off the window's thread: reading
// folders, counting a job's files, saving a run's output, freeing finished
// listings. A few are enough for one window; keeping them few also keeps
// the memory allocator from growing one heap per thread. The pool is never
// destroyed, so nothing at the end of the program waits for work still
// running: the program ends its process without tearing anything down (see
// endProgramProcess), which stops such a thread where it stands.
QThreadPool& workerThreads();

// Hands memory that the allocator keeps after a big listing back to the
// system; each pool thread has its own heap, so without this every thread
// would keep the size of the biggest listing it ever held.
void releaseFreedMemory();

// Frees `garbage` on a pool thread, and hands what the allocator then holds
// free back to the system there.
template <typename T>
void disposeOffGuiThread(T garbage)
{
    class Disposal final : public QRunnable {
    public:
        explicit Disposal(T&& held) : held_(std::move(held)) {}
        void run() override
        {
            {
                T discarded = std::move(held_);
            }
            releaseFreedMemory();
        }

    private:
        T held_;
    };
    workerThreads().start(new Disposal(std::move(garbage)));
}

}  // namespace tintwell
