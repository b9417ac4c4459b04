#include "ui/output/tooloutputwindow.h"

#include "core/messagesink.h"
#include "ui/common/controltable.h"
#include "ui/common/plainlabel.h"
#include "ui/common/twips.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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
        {outputView, "txtOutput", "", {3120, 1500, 7560, 4260}},
        {inputLine, "txtToolInput", "", {3120, 5820, 5685, 315}},
        {closeInputButton, "cmdCloseInput", "", {8865, 5820, 1815, 315}, "Close &input",
         {langentry::toolOutputCloseInput}},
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
    addWord(jobStillRunningText_, "This job is still running, so Go! started nothing new. Stop ends it.",
            langentry::jobStillRunning);
    const QString placeholder = QStringLiteral("Answer the tool here, then press Enter");
    inputLine->setPlaceholderText(placeholder);
    texts_.add([this](const QString& text) { inputLine->setPlaceholderText(text); }, placeholder,
               {langentry::toolInputPlaceholder});
    // The line has no label of its own: what it asks for names it.
    texts_.addAccessibleName(inputLine, placeholder, {langentry::toolInputPlaceholder});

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
    inputLine->setEnabled(false);
    closeInputButton->setEnabled(false);
    // Ctrl+D ends the input, as at a terminal.
    inputLine->installEventFilter(this);

    connect(inputLine, &QLineEdit::returnPressed, this, &ToolOutputWindow::inputEntered);
    connect(closeInputButton, &QPushButton::clicked, this, &ToolOutputWindow::closeInputClicked);
    connect(runList, &QListWidget::currentRowChanged, this, &ToolOutputWindow::runListChanged);
    connect(stopButton, &QPushButton::clicked, this, &ToolOutputWindow::stopClicked);
    connect(openFolderButton, &QPushButton::clicked, this, &ToolOutputWindow::openFolderClicked);
    connect(closeButton, &QPushButton::clicked, this, &ToolOutputWindow::closeClicked);
}

ToolOutputWindow::~ToolOutputWindow()
{
    // Every run is asked to end first, so that they end together rather than
    // one grace time after another.
    for (const auto& run : runs_)
        run->beginEnding();
}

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
    connect(run, &ToolRun::inputClosed, this, [this, run] { refreshRun(run); });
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
    const bool inputOpen = run->inputOpen();
    if (!inputOpen && inputLine->hasFocus())
        outputView->setFocus();
    inputLine->setEnabled(inputOpen);
    closeInputButton->setEnabled(inputOpen);
}

void ToolOutputWindow::runListChanged() { showRun(shownRun()); }

void ToolOutputWindow::showRun(ToolRun* run)
{
    outputView->clear();
    commandBox->clear();
    endLabel->clear();
    stopButton->setEnabled(false);
    inputLine->setEnabled(false);
    closeInputButton->setEnabled(false);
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
    if (channel == ToolRun::Channel::Input) {
        format.setForeground(QColor(0, 0, 170));
        format.setFontWeight(QFont::Bold);
    }
    if (channel == ToolRun::Channel::Note) {
        format.setForeground(QColor(96, 96, 96));
        format.setFontItalic(true);
    }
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

void ToolOutputWindow::inputEntered()
{
    ToolRun* run = shownRun();
    if (run && run->sendInput(inputLine->text()))
        inputLine->clear();
}

void ToolOutputWindow::closeInputClicked()
{
    if (ToolRun* run = shownRun())
        run->closeInput();
}

bool ToolOutputWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inputLine && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            closeInputClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ToolOutputWindow::showRunOfSameJob(const QString& program, const QStringList& arguments)
{
    for (int index = runCount() - 1; index >= 0; --index) {
        ToolRun* same = run(index);
        if (!same->isRunning() || same->program() != program || same->arguments() != arguments)
            continue;
        same->addNote(jobStillRunningText_);
        runList->setCurrentRow(index);
        show();
        raise();
        activateWindow();
        return true;
    }
    return false;
}

}  // namespace tintwell
