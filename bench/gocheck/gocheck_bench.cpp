// Times Go!'s check that a job writes over none of its inputs (refuseJob)
// for a multiple-file job on a folder of N pictures: into an empty output
// folder, into one that already holds every output (a job run again), into
// one where every output is a hard link to its input (the worst case: each
// is looked at, and the inputs once), and into the input folder itself
// with another type. Medians of a few runs, warm caches. Asserts nothing.
//
//   bench_gocheck [--files N] [--runs N]

#include "benchsupport.h"
#include "core/gocommand.h"
#include "core/launcherstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using namespace tintwell;

void writeEmpty(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

double timeCheck(const QString& input, const QString& output, OutputType type, int runs, bool* refused)
{
    LauncherState state;
    state.brightPath = QStringLiteral("/nonexistent");
    state.loadPath = input;
    state.savePath = output;
    state.inputExtension = QStringLiteral(".bmp");
    state.fileMode = FileMode::Multiple;
    JobChoices choices;
    choices.outputType = type;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        *refused = refuseJob(state, choices, QStringLiteral("x.bmp"), JobMessages{}, PathStyle::Posix).has_value();
        times.push_back(bench::msSince(clock));
    }
    return bench::median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = bench::argument(app.arguments(), QStringLiteral("--files"), 100000);
    const int runs = bench::argument(app.arguments(), QStringLiteral("--runs"), 5);
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* folder : {"pics", "empty", "again", "linked"})
        root.mkpath(QString::fromLatin1(folder));
    for (int index = 0; index < files; ++index) {
        const QString name = QStringLiteral("picture %1.bmp").arg(index, 6, 10, QLatin1Char('0'));
        const QString input = root.filePath(QStringLiteral("pics/") + name);
        writeEmpty(input);
        writeEmpty(root.filePath(QStringLiteral("again/") + name));
        ::link(QFile::encodeName(input).constData(),
               QFile::encodeName(root.filePath(QStringLiteral("linked/") + name)).constData());
    }
    struct Case {
        const char* name;
        const char* output;
        OutputType type;
    } cases[] = {
        {"empty output folder", "empty", OutputType::Bmp},
        {"every output there already", "again", OutputType::Bmp},
        {"every output a hard link", "linked", OutputType::Bmp},
        {"input folder, another type", "pics", OutputType::Tga},
    };
    std::printf("%d pictures, median of %d runs\n", files, runs);
    for (const Case& c : cases) {
        bool refused = false;
        const double ms = timeCheck(root.filePath(QStringLiteral("pics")), root.filePath(QString::fromLatin1(c.output)),
                                    c.type, runs, &refused);
        std::printf("%-28s %8.1f ms  %s\n", c.name, ms, refused ? "refused" : "runs");
    }
    return 0;
}
