// Holds a lock file the way another program holding Tintwell's settings
// would: takes it with QLockFile, says "locked" on its output, and keeps it
// until its input is closed.

#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QLockFile lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryLock(5000))
        return 1;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
