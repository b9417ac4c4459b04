// A program that ends the way Tintwell ends while its listing threads are
// busy: a shown folder list and file list on the folder named on the command
// line, a sort of a million names under way on a listing thread, and a
// listing thread that never finishes at all. It closes its window as soon as
// its event loop runs, prints "closing" and leaves main() as the program
// does. If ending waited for a listing thread, it would never end.

#include "programexit.h"

#include "core/workerthreads.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"
#include "ui/lists/folderscan.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QSemaphore>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    int code = 0;
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* folders = new tintwell::FolderList(&window);
        auto* files = new tintwell::FileList(&window);
        layout->addWidget(folders);
        layout->addWidget(files);
        folders->setPath(folder);
        files->setPath(folder);
        window.show();

        // Kept for the life of the process: the threads still use them when
        // the process ends.
        static auto* const names = new tintwell::NameBlock;
        for (int i = 0; i < 1000000; ++i)
            names->append(QByteArray(i % 2 ? "Photo " : "photo_") + QByteArray::number(qint64(i) * 7919 % 1000001));
        static const std::atomic<bool> notCancelled{false};
        static auto* const never = new QSemaphore;
        std::atomic<bool> sorting{false};
        tintwell::workerThreads().start([&sorting] {
            sorting.store(true);
            tintwell::sortNames(*names, notCancelled);
        });
        tintwell::workerThreads().start([] { never->acquire(); });
        while (!sorting.load())
            QThread::yieldCurrentThread();

        QTimer::singleShot(0, &window, [&window] {
            std::printf("closing\n");
            std::fflush(stdout);
            window.close();
        });
        code = app.exec();
    }
    tintwell::endProgramProcess(code);
}
