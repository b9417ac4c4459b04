// A program that keeps one spool file, as a Tintwell with a run does: it
// makes its spool folder in the folder named on its command line, writes
// the given number of bytes into a file there, prints the folder and waits
// until its input ends (or it is killed). Given "preview" for the bytes, it
// keeps a preview's folder instead, with a picture in it, as a Tintwell
// with a preview open does. Given "lock", it only takes the lock file "lock"
// in the folder named, as any of Tintwell's private folders has.
#include "core/preview.h"
#include "core/spoolfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    if (std::string(argv[2]) == "lock") {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        QLockFile lock(folder + QStringLiteral("/lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            return 1;
        std::printf("%s\n", folder.toLocal8Bit().constData());
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (std::string(argv[2]) == "preview") {
        const auto preview = tintwell::PreviewFolder::make(QString::fromLocal8Bit(argv[1]));
        if (!preview)
            return 1;
        QFile picture(preview->path() + QStringLiteral("/tree.bmp"));
        if (!picture.open(QIODevice::WriteOnly) || picture.write("BM") != 2)
            return 1;
        picture.close();
        std::printf("%s\n", preview->outerPath().toLocal8Bit().constData());
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    const auto folder = std::make_shared<tintwell::SpoolFolder>(QString::fromLocal8Bit(argv[1]));
    tintwell::SpoolFile file;
    file.open(folder);
    file.append(QByteArray(std::stoi(argv[2]), 'x'));
    std::printf("%s\n", folder->path().toLocal8Bit().constData());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
