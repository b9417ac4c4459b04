// Times the help window on big help files: from making the window to its
// first painted frame, then moving to the end of the text and painting, then
// a resize to twice the width and painting, and the peak memory. Each run
// writes help.txt and Bright183Public.txt of one shape into a temporary
// program folder. Prints one line of figures; asserts nothing.
//
//   bench_help --shape NAME --mib N [--files 1|2]
//
// Shapes: blankless (one line, no blanks), words (one line of short words),
// lines (short lines of words), empty-lines (line ends only), binary (random
// bytes), combining (a base letter and combining marks, no blanks),
// devanagari (Devanagari words, one line).

#include "core/langtext.h"
#include "core/messagesink.h"
#include "ui/help/helpwindow.h"
#include "ui/help/helpfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstring>

namespace {

class NoBoxes final : public tintwell::MessageSink {
public:
    void show(tintwell::MessageLevel, const QString&, const QString&) override {}
};

double peakRssMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
#else
    return 0.0;
#endif
}

// `size` bytes of the shape, cut at a character boundary.
QByteArray content(const QByteArray& shape, qint64 size)
{
    QByteArray unit;
    if (shape == "blankless")
        unit = "abcdefghijklmnopqrstuvwxyz0123456789";
    else if (shape == "words")
        unit = "lorem ipsum dolor sit amet ";
    else if (shape == "lines")
        unit = "The tool converts every matching file in the folder.\r\n";
    else if (shape == "empty-lines")
        unit = "\n";
    else if (shape == "combining")
        unit = "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84\xCC\x85\xCC\x86";  // a + six combining marks
    else if (shape == "devanagari")
        unit = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 ";  // a word and a blank
    QByteArray bytes;
    bytes.reserve(size);
    if (shape == "binary") {
        bytes.resize(size);
        QRandomGenerator generator(13);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        return bytes;
    }
    while (bytes.size() + unit.size() <= size)
        bytes += unit;
    return bytes;
}

qint64 paint(QPlainTextEdit* box)
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    box->viewport()->repaint();
    return clock.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QByteArray shape = "blankless";
    double mib = 1;
    int files = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--shape"))
            shape = argv[i + 1];
        else if (!std::strcmp(argv[i], "--mib"))
            mib = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--files"))
            files = std::atoi(argv[i + 1]);
    }
    QTemporaryDir folder;
    const QByteArray bytes = content(shape, qint64(mib * 1024 * 1024));
    for (const char* name : {"help.txt", "Bright183Public.txt"}) {
        if (files == 1 && !std::strcmp(name, "Bright183Public.txt"))
            break;
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }

    // The reading alone, the part before the text box gets the text.
    QElapsedTimer clock;
    clock.start();
    for (const char* name : {"help.txt", "Bright183Public.txt"}) {
        const tintwell::HelpFileRead read = tintwell::readHelpFile(folder.filePath(QString::fromLatin1(name)));
        if (read.outcome == tintwell::HelpFileRead::Outcome::Read)
            tintwell::shownHelpText(read.text);
    }
    const qint64 readOnly = clock.elapsed();

    tintwell::LangText texts;
    NoBoxes boxes;
    clock.restart();
    auto* window = new tintwell::HelpWindow(tintwell::HelpFolders{folder.path()}, texts, boxes, QIcon());
    const qint64 made = clock.elapsed();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"));
    paint(box);
    const qint64 opened = clock.elapsed();

    clock.restart();
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
    paint(box);
    const qint64 toEnd = clock.elapsed();

    clock.restart();
    window->resize(window->width() * 2, window->height());
    paint(box);
    const qint64 resized = clock.elapsed();

    std::printf("%-12s %6.1f MiB x%d  read %5lld ms  made %6lld ms  shown %6lld ms  to end %6lld ms  resize %6lld ms  "
                "blocks %9d  peak RSS %7.0f MB\n",
                shape.constData(), mib, files, (long long)readOnly, (long long)made, (long long)opened, (long long)toEnd,
                (long long)resized, box->document()->blockCount(), peakRssMegabytes());
    delete window;
    return 0;
}
