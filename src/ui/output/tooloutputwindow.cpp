#include "ui/output/tooloutputwindow.h"

#include "core/messagesink.h"
#include "ui/common/controltable.h"
#include "ui/common/plainlabel.h"
#include "ui/common/twips.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <limits>

namespace tintwell {

namespace {

constexpr int clientWidth = 10800;
constexpr int clientHeight = 7200;

QString seconds(qint64 milliseconds)
{
    return QString::number(double(milliseconds) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

QString signalName(int signal)
{
#ifdef Q_OS_WIN
    Q_UNUSED(signal);
    return QString();
#else
    const char* name = ::strsignal(signal);
    return name ? QString::fromLocal8Bit(name) : QString();
#endif
}

}  // namespace

QPoint placeBeside(const QRect& owner, const QSize& frame, const QRect& screen)
{
    constexpr int gap = 8;
    // On the screen, its top left corner before all, so that the title bar
    // can be reached even when the window is bigger than the screen.
    const auto onScreen = [&](const QPoint& corner) {
        return QPoint(std::max(screen.left(), std::min(corner.x(), screen.right() + 1 - frame.width())),
                      std::max(screen.top(), std::min(corner.y(), screen.bottom() + 1 - frame.height())));
    };
    const QPoint candidates[] = {
        {owner.right() + 1 + gap, owner.top()},
        {owner.left(), owner.bottom() + 1 + gap},
        {owner.left() - gap - frame.width(), owner.top()},
        {owner.left(), owner.top() - gap - frame.height()},
    };
    QPoint best;
    qint64 bestCover = std::numeric_limits<qint64>::max();
    for (const QPoint& candidate : candidates) {
        const QPoint corner = onScreen(candidate);
        const QRect covered = QRect(corner, frame) & owner;
        const qint64 cover = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (cover < bestCover) {
            best = corner;
            bestCover = cover;
        }
    }
    return best;
}

ToolOutputWindow::ToolOutputWindow(MessageSink& messages, OpenFolder openFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), messages_(messages), openFolder_(std::move(openFolder))
{
    setObjectName(QStringLiteral("frmToolOutput"));
    if (!openFolder_)
        openFolder_ = [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
    const QString title = QStringLiteral("Tool output");
    setWindowTitle(title);
    texts_.add([this](const QString& text) { setWindowTitle(text); }, title, {langentry::toolOutputTitle});

    const ControlRow rows[] = {
        {runsLabel, "lblRuns", "", {120, 120, 0, 0}, "&Runs", {langentry::toolOutputRuns}},
        {runList, "lstRuns", "", {120, 360, 2880, 6180}},
        {commandLabel, "lblCommand", "", {3120, 120, 0, 0}, "Co&mmand", {langentry::toolOutputCommand}},
        {commandBox, "txtCommand", "", {3120, 360, 7560, 780}},
        {outputLabel, "lblOutput", "", {3120, 1260, 0, 0}, "O&utput", {langentry::toolOutputOutput}},
        {outputView, "txtOutput", "", {3120, 1500, 7560, 4680}},
        {endLabel, "lblEnd", "", {3120, 6240, 7560, 300}},
        {stopButton, "cmdStop", "", {120, 6660, 1335, 375}, "&Stop", {langentry::toolOutputStop}},
        {openFolderButton, "cmdOpenFolder", "", {3120, 6660, 2415, 375}, "&Open output folder",
         {langentry::toolOutputOpenFolder}},
        {closeButton, "cmdClose", "", {9345, 6660, 1335, 375}, "&Close", {langentry::toolOutputClose}},
    };
    buildControls(rows, this, [](QWidget* control, const QRect& rect) { control->setGeometry(rect); }, texts_);
    setFixedSize(twips(clientWidth), twips(clientHeight));
    addWord(runWord_, "Run", langentry::runWord);
    addWord(runningWord_, "running", langentry::runRunning);
    addWord(exitCodeWord_, "exit code", langentry::runExitCode);
    addWord(signalWord_, "ended by signal", langentry::runSignal);
    addWord(stoppedWord_, "stopped", langentry::runStopped);
    addWord(folderNotOpenedText_, "The output folder could not be opened in a file manager:",
            langentry::folderNotOpened);

    // The command is for reading and copying; what the tool says is text,
    // never markup.
    // Both wrap at blanks only: wrapping anywhere costs time that grows with
    // the square of a long line's length, and a tool may write such lines.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QPlainTextEdit* view : {commandBox, outputView}) {
        view->setReadOnly(true);
        view->setUndoRedoEnabled(false);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view->setWordWrapMode(QTextOption::WordWrap);
        view->setFont(fixed);
    }
    endLabel->setTextFormat(Qt::PlainText);
    // Each label is its box's buddy and names it.
    const struct {
        QLabel* label;
        QWidget* box;
        int entry;
    } captions[] = {
        {runsLabel, runList, langentry::toolOutputRuns},
        {commandLabel, commandBox, langentry::toolOutputCommand},
        {outputLabel, outputView, langentry::toolOutputOutput},
    };
    for (const auto& caption : captions) {
        caption.label->setBuddy(caption.box);
        texts_.addAccessibleName(caption.box, caption.label->text(), {caption.entry});
    }
    stopButton->setEnabled(false);
    openFolderButton->setEnabled(false);

    connect(runList, &QListWidget::currentRowChanged, this, &ToolOutputWindow::runListChanged);
    connect(stopButton, &QPushButton::clicked, this, &ToolOutputWindow::stopClicked);
    connect(openFolderButton, &QPushButton::clicked, this, &ToolOutputWindow::openFolderClicked);
    connect(closeButton, &QPushButton::clicked, this, &ToolOutputWindow::closeClicked);
}

ToolOutputWindow::~ToolOutputWindow() = default;

void ToolOutputWindow::addWord(QString& word, const char* builtIn, int entry)
{
    word = QString::fromUtf8(builtIn);
    texts_.add(
        [this, &word](const QString& text) {
            word = text;
            refreshAllRuns();
        },
        word, {entry});
}

void ToolOutputWindow::refreshAllRuns()
{
    for (const auto& run : runs_)
        refreshRun(run.get());
}

ToolRun* ToolOutputWindow::shownRun() const
{
    const int row = runList->currentRow();
    return row >= 0 && row < runCount() ? run(row) : nullptr;
}

QString ToolOutputWindow::statusText(const ToolRun& run) const
{
    if (!run.end())
        return runningWord_;
    const ToolRunEnd& end = *run.end();
    QString status;
    if (end.signalled) {
        status = signalWord_ + QLatin1Char(' ') + QString::number(end.exitCode);
        const QString name = signalName(end.exitCode);
        if (!name.isEmpty())
            status += QStringLiteral(" (") + name + QLatin1Char(')');
    } else {
        status = exitCodeWord_ + QLatin1Char(' ') + QString::number(end.exitCode);
    }
    if (end.stoppedByUser)
        status = stoppedWord_ + QStringLiteral(", ") + status;
    return status + QStringLiteral(", ") + seconds(end.elapsedMs);
}

QString ToolOutputWindow::shortStatusText(const ToolRun& run) const
{
    if (!run.end())
        return runningWord_;
    const ToolRunEnd& end = *run.end();
    if (end.stoppedByUser)
        return stoppedWord_;
    return (end.signalled ? signalWord_ : exitCodeWord_) + QLatin1Char(' ') + QString::number(end.exitCode);
}

void ToolOutputWindow::adoptRun(ToolRun* run)
{
    runs_.emplace_back(run);
    run->setParent(nullptr);
    runList->addItem(QString());  // its text comes from refreshRun
    connect(run, &ToolRun::textArrived, this, [this, run](const QString& text, ToolRun::Channel channel) {
        if (shownRun() == run)
            append(text, channel);
    });
    connect(run, &ToolRun::ended, this, [this, run] { refreshRun(run); });
    refreshRun(run);
    runList->setCurrentRow(runCount() - 1);
    if (!placed_ && parentWidget()) {
        // The first time beside the wizard, which the next job needs; after
        // that wherever the user left it. Before it is shown the window has
        // no frame yet: the owner's frame tells how big the frame will be.
        const QWidget* owner = parentWidget()->window();
        const QSize frameExtra = owner->frameGeometry().size() - owner->geometry().size();
        move(placeBeside(owner->frameGeometry(), size() + frameExtra, owner->screen()->availableGeometry()));
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

void ToolOutputWindow::refreshRun(ToolRun* run)
{
    int index = 0;
    while (index < runCount() && this->run(index) != run)
        ++index;
    if (index == runCount())
        return;
    // The list is narrow: its row says how the run stands in short, the
    // line below the output (and the row's tip) in full.
    QListWidgetItem* row = runList->item(index);
    row->setText(runWord_ + QLatin1Char(' ') + QString::number(index + 1) + QStringLiteral(": ") + shortStatusText(*run));
    row->setToolTip(plainToolTip(statusText(*run)));
    if (shownRun() != run)
        return;
    endLabel->setText(statusText(*run));
    // Anything but a clean exit reads in red, so that it is not taken for success.
    QPalette palette = endLabel->palette();
    palette.setColor(QPalette::WindowText, run->end() && !run->end()->succeeded() ? QColor(170, 0, 0)
                                                                               : this->palette().color(QPalette::WindowText));
    endLabel->setPalette(palette);
    stopButton->setEnabled(run->isRunning());
}

void ToolOutputWindow::runListChanged() { showRun(shownRun()); }

void ToolOutputWindow::showRun(ToolRun* run)
{
    outputView->clear();
    commandBox->clear();
    endLabel->clear();
    stopButton->setEnabled(false);
    openFolderButton->setEnabled(run != nullptr);
    if (!run)
        return;
    commandBox->setPlainText(run->displayCommand());
    for (const ToolRun::Piece& piece : run->pieces())
        append(piece.text, piece.channel);
    refreshRun(run);
}

void ToolOutputWindow::append(const QString& text, ToolRun::Channel channel)
{
    QScrollBar* bar = outputView->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(outputView->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    if (channel == ToolRun::Channel::Errors)
        format.setForeground(QColor(170, 0, 0));
    cursor.insertText(text, format);
    // Follow the output as it comes, unless the reader has scrolled back.
    if (atEnd)
        bar->setValue(bar->maximum());
}

void ToolOutputWindow::stopClicked()
{
    if (ToolRun* run = shownRun())
        run->stop();
}

void ToolOutputWindow::openFolderClicked()
{
    ToolRun* run = shownRun();
    if (!run)
        return;
    const QString folder = run->outputFolder();
    if (!openFolder_(QUrl::fromLocalFile(folder)))
        messages_.show(MessageLevel::Error, defaultMessageTitle(),
                       folderNotOpenedText_ + QLatin1Char('\r') + QDir::toNativeSeparators(folder));
}

void ToolOutputWindow::closeClicked() { close(); }

}  // namespace tintwell
