// A program that keeps one spool file, as a Tintwell with a run does: it
// makes its spool folder in the folder named on its command line, writes
// the given number of bytes into a file there, prints the folder and waits
// until its input ends (or it is killed).
#include "core/spoolfile.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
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
