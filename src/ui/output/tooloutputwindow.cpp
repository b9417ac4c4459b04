#include "ui/output/tooloutputwindow.h"

#include "core/messagesink.h"
#include "core/picturejob.h"
#include "core/workerthreads.h"
#include "ui/common/accesskeyguard.h"
#include "ui/common/controltable.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/plainlabel.h"
#include "ui/common/readablecolour.h"
#include "ui/common/twips.h"
#include "ui/output/fileprogress.h"
#include "ui/output/outputfeed.h"
#include "ui/output/picturelist.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMimeData>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTimer>
#include <QBoxLayout>
#include <QGridLayout>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QtMath>
#include <QProgressBar>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <limits>

namespace tintwell {

namespace {

// The system's fixed-pitch font. Where it is missing and another font
// stands in for it (Windows' "Courier New" under Wine, which draws a serif
// in its place), the command's and the tool's columns would not line up:
// the first fixed-pitch family that scales is taken instead, at its size.
QFont fixedPitchFont()
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(fixed).fixedPitch())
        return fixed;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family) || !QFontDatabase::isSmoothlyScalable(family) ||
            family.startsWith(QLatin1Char('@')))
            continue;
        QFont candidate(family);
        if (fixed.pointSizeF() > 0)
            candidate.setPointSizeF(fixed.pointSizeF());
        if (QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    return fixed;
}

constexpr int clientWidth = 10800;
constexpr int clientHeight = 7200;
constexpr int commandBoxHeight = 780;
// The most lines the command box grows to before it scrolls.
constexpr int commandBoxMostLines = 6;
// How long a tool that left its line open is silent before the status says
// it may be waiting for an answer: longer than a busy tool's pause between
// two pieces of a line, short enough to be there when the user looks.
constexpr int quietBeforeWaitingMs = 700;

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

// A size in bytes as a reader takes it in.
QString byteSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KiB");
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

}  // namespace

QString commandBoxText(const QStringList& words)
{
    QStringList lines;
    for (const QString& word : words)
        lines.append(shellQuoted({word}));
    return lines.join(QStringLiteral(" \\\n  "));
}

namespace {

constexpr int placeGap = 8;

// `corner` moved so that a window of outer size `frame` lies within `area`,
// its top left corner before all, so that the title bar can be reached even
// when the window is bigger than the area.
QPoint pulledInto(const QPoint& corner, const QSize& frame, const QRect& area)
{
    return QPoint(std::max(area.left(), std::min(corner.x(), area.right() + 1 - frame.width())),
                  std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - frame.height())));
}

qint64 areaOf(const QRect& rect) { return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height(); }

struct Placing {
    QRect rect;
    qint64 cover = std::numeric_limits<qint64>::max();
    bool found = false;
};

// The four places beside `owner` for a window of outer size `frame`, each
// pulled into `area`, among those that leave `keepClear` in sight: the
// biggest window (the sizes differ only from one area to another), then
// the one that covers the least of the owner, then the earlier. `best` is
// kept when none is better.
void bestBeside(const QRect& owner, const QSize& frame, const QRect& area, const QRect& keepClear, Placing& best)
{
    const QPoint candidates[] = {
        {owner.right() + 1 + placeGap, owner.top()},
        {owner.left(), owner.bottom() + 1 + placeGap},
        {owner.left() - placeGap - frame.width(), owner.top()},
        {owner.left(), owner.top() - placeGap - frame.height()},
    };
    for (const QPoint& candidate : candidates) {
        const QRect rect(pulledInto(candidate, frame, area), frame);
        if (!keepClear.isEmpty() && rect.intersects(keepClear))
            continue;
        const qint64 cover = areaOf(rect & owner);
        const qint64 size = areaOf(rect);
        const qint64 bestSize = areaOf(best.rect);
        if (!best.found || size > bestSize || (size == bestSize && cover < best.cover))
            best = {rect, cover, true};
    }
}

}  // namespace

QRect placeBeside(const QRect& owner, const QSize& frame, const QRect& screen, const QRect& keepClear,
                  const QSize& minimum)
{
    // Made smaller only when the caller says how small it may be.
    const QSize least = minimum.isValid() ? minimum : frame;
    // The four bands of the screen beside `rect`, a gap away from it.
    const auto bandsBeside = [&](const QRect& rect) {
        const QRect clear = rect.adjusted(-placeGap, -placeGap, placeGap, placeGap);
        return std::array<QRect, 4>{
            QRect(QPoint(clear.right() + 1, screen.top()), screen.bottomRight()) & screen,
            QRect(QPoint(screen.left(), clear.bottom() + 1), screen.bottomRight()) & screen,
            QRect(screen.topLeft(), QPoint(clear.left() - 1, screen.bottom())) & screen,
            QRect(screen.topLeft(), QPoint(screen.right(), clear.top() - 1)) & screen,
        };
    };
    // Where it can, smaller down to `minimum`, in bands of the screen
    // that leave `clearOf` in sight.
    const auto inBandsBeside = [&](const QRect& clearOf, Placing& best) {
        for (const QRect& band : bandsBeside(clearOf)) {
            if (band.width() >= least.width() && band.height() >= least.height())
                bestBeside(owner, frame.boundedTo(band.size()), band, keepClear, best);
        }
    };

    // Beside the owner, covering none of it: the whole window where the
    // screen has room, else a smaller one.
    Placing best;
    bestBeside(owner, frame, screen, keepClear, best);
    if (best.found && best.cover == 0)
        return best.rect;
    Placing clearOfOwner;
    inBandsBeside(owner, clearOfOwner);
    if (clearOfOwner.found)
        return clearOfOwner.rect;
    // Over part of the owner, but never over the control it keeps in sight.
    if (best.found || keepClear.isEmpty())
        return best.rect;
    inBandsBeside(keepClear, best);
    if (best.found)
        return best.rect;
    // A screen too small for both: as much of the owner as can be in sight.
    bestBeside(owner, frame, screen, QRect(), best);
    return best.rect;
}

ToolOutputWindow::ToolOutputWindow(RunList& runs, MessageSink& messages, OpenFolder openFolder, QWidget* parent,
                                   FilePicker* files)
    : QWidget(parent, Qt::Window), messages_(messages), openFolder_(std::move(openFolder)), files_(files),
      runs_(runs)
{
    setObjectName(QStringLiteral("frmToolOutput"));
    if (!openFolder_)
        openFolder_ = [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
    if (!files_) {
        ownFiles_ = std::make_unique<DesktopFilePicker>();
        files_ = ownFiles_.get();
    }
    const QString title = QStringLiteral("Tool output");
    setWindowTitle(title);
    texts_.add([this](const QString& text) { setWindowTitle(text); }, title, {langentry::toolOutputTitle});

    // The window at its first size; the layout below keeps this order as
    // it grows or shrinks, and gives the output box what room there is.
    const ControlRow rows[] = {
        {runsLabel, "lblRuns", "", {120, 120, 2880, 240}, "&Runs", {langentry::toolOutputRuns}},
        {runList, "lstRuns", "", {120, 360, 2880, 5400}},
        // Below the runs while a job of pictures is shown.
        {picturesLabel, "lblPictures", "", {120, 2400, 2880, 240}, "&Pictures", {langentry::toolOutputPictures}},
        {pictureList, "lstPictures", "", {120, 2640, 2880, 3120}},
        {progressLabel, "lblProgress", "", {120, 5850, 2880, 255}},
        {progressBar, "prgFiles", "", {120, 6150, 2880, 330}},
        {commandLabel, "lblCommand", "", {3120, 120, 7560, 240}, "Co&mmand", {langentry::toolOutputCommand}},
        {commandBox, "txtCommand", "", {3120, 360, 7560, commandBoxHeight}},
        {outputLabel, "lblOutput", "", {3120, 1260, 7560, 240}, "O&utput", {langentry::toolOutputOutput}},
        {outputView, "txtOutput", "", {3120, 1500, 7560, 4260}},
        {answerLabel, "lblAnswer", "", {3120, 5820, 900, 315}, "A&nswer", {langentry::toolOutputAnswer}},
        {inputLine, "txtToolInput", "", {4080, 5820, 4725, 315}},
        {closeInputButton, "cmdCloseInput", "", {8865, 5820, 1815, 315}, "Close &input",
         {langentry::toolOutputCloseInput}},
        {endLabel, "lblEnd", "", {3120, 6240, 7560, 300}},
        {stopButton, "cmdStop", "", {120, 6660, 1335, 375}, "&Stop", {langentry::toolOutputStop}},
        {clearButton, "cmdClear", "", {1545, 6660, 1455, 375}, "C&lear", {langentry::toolOutputClear}},
        {openFolderButton, "cmdOpenFolder", "", {3120, 6660, 2415, 375}, "&Open output folder",
         {langentry::toolOutputOpenFolder}},
        {saveButton, "cmdSave", "", {5655, 6660, 2175, 375}, "S&ave output...", {langentry::toolOutputSave}},
        {compareButton, "cmdCompare", "", {7905, 6660, 1395, 375}, "Compar&e...", {langentry::toolOutputCompare}},
        {closeButton, "cmdClose", "", {9345, 6660, 1335, 375}, "&Close", {langentry::toolOutputClose}},
    };
    buildControls(rows, this, [](QWidget* control, const QRect& rect) { control->setGeometry(rect); }, texts_);
    layOut();
    addWord(runWord_, "Run", langentry::runWord);
    addWord(runningWord_, "running", langentry::runRunning);
    addWord(waitingWord_, "running, may be waiting for an answer", langentry::runMayBeWaiting);
    addWord(exitCodeWord_, "exit code", langentry::runExitCode);
    addWord(signalWord_, "ended by signal", langentry::runSignal);
    addWord(stoppedWord_, "stopped", langentry::runStopped);
    addWord(failedWord_, "failed", langentry::runFailed);
    const QString placeholder = QStringLiteral("Answer the tool here, then press Enter");
    inputLine->setPlaceholderText(placeholder);
    texts_.add([this](const QString& text) { inputLine->setPlaceholderText(text); }, placeholder,
               {langentry::toolInputPlaceholder});
    addWord(droppedText_, "%1 earlier lines (%2) are not shown here; Save output... saves them.",
            langentry::outputDropped);
    addWord(progressText_, "%1 of %2", langentry::progressOf);
    addWord(saveTitle_, "Save the tool's output", langentry::saveOutputTitle);
    addWord(toolEndedWord_, "tool ended (%1), processes it started still running", langentry::toolEndedOthersRun);
    addWord(previewWord_, "preview", langentry::previewRunMark);
    const struct {
        PictureStatus status;
        const char* builtIn;
        int entry;
    } pictureWordRows[] = {
        {PictureStatus::Waiting, "waiting", langentry::pictureWaiting},
        {PictureStatus::Converting, "converting", langentry::pictureConverting},
        {PictureStatus::Done, "done", langentry::pictureDone},
        {PictureStatus::Failed, "failed", langentry::runFailed},
        {PictureStatus::Skipped, "skipped", langentry::pictureSkipped},
        {PictureStatus::Stopped, "stopped", langentry::runStopped},
    };
    for (const auto& row : pictureWordRows)
        addWord(pictureWords_[size_t(row.status)], row.builtIn, row.entry);
    addWord(progressFailedText_, "%1 of %2, %3 failed", langentry::picturesProgressFailed);
    addWord(summaryText_, "Converted %1, failed %2, skipped %3.", langentry::picturesSummary);
    addWord(moreLikeItText_, "... and %1 more like it", langentry::picturesMoreLikeIt);
    addWord(oneRunText_, "%1 ties the pictures together, so bright.exe converts them all in one run, one after another.",
            langentry::oneRunForAllPictures);
    addWord(listingText_, "listing the pictures", langentry::picturesListing);
    addWord(cancelledText_, "cancelled: nothing was converted", langentry::pictureJobCancelled);

    // The command is for reading and copying; what the tool says is text,
    // never markup. The command goes one word to a line and never wraps,
    // so that no word is broken; the output wraps at blanks only (wrapping
    // anywhere costs time that grows with the square of a long line's
    // length), and the lines it keeps are short enough to lay out.
    const QFont fixed = fixedPitchFont();
    for (QPlainTextEdit* view : {commandBox, outputView}) {
        view->setReadOnly(true);
        view->setUndoRedoEnabled(false);
        view->setFont(fixed);
    }
    commandBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    commandBox->installEventFilter(this);
    connect(commandBox->document(), &QTextDocument::contentsChanged, this, &ToolOutputWindow::fitCommandBox);
    outputView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    outputView->setWordWrapMode(QTextOption::WordWrap);
    fitCommandBox();
    feed_ = new OutputFeed(
        outputView, [this](qint64 lines, qint64 chars) { return droppedNote(lines, chars); }, this);
    endLabel->setTextFormat(Qt::PlainText);
    endLabel->setWordWrap(true);
    endLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each label is its box's buddy and names it.
    const struct {
        QLabel* label;
        QWidget* box;
        int entry;
    } captions[] = {
        {runsLabel, runList, langentry::toolOutputRuns},
        {picturesLabel, pictureList, langentry::toolOutputPictures},
        {commandLabel, commandBox, langentry::toolOutputCommand},
        {outputLabel, outputView, langentry::toolOutputOutput},
        {answerLabel, inputLine, langentry::toolOutputAnswer},
    };
    for (const auto& caption : captions) {
        caption.label->setBuddy(caption.box);
        texts_.addAccessibleName(caption.box, caption.label->text(), {caption.entry});
    }
    pictureModel_ = new PictureListModel(this);
    pictureModel_->setStatusWords(pictureWords_);
    pictureList->setModel(pictureModel_);
    // Rows of one height, laid out as they scroll into view: a thousand
    // pictures cost what the visible ones cost.
    pictureList->setUniformItemSizes(true);
    pictureList->setLayoutMode(QListView::Batched);
    pictureList->setSelectionMode(QAbstractItemView::SingleSelection);
    showPictureList(false);
    connect(pictureList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ToolOutputWindow::pictureSelected);
    connect(pictureModel_, &PictureListModel::flushed, this, [this] {
        if (PictureJob* job = pictureModel_->job())
            refreshJob(job);
    });
    progressLabel->setTextFormat(Qt::PlainText);
    progressLabel->hide();
    progressBar->hide();
    stopButton->setEnabled(false);
    clearButton->setEnabled(false);
    openFolderButton->setEnabled(false);
    saveButton->setEnabled(false);
    compareButton->setEnabled(false);
    inputLine->setEnabled(false);
    closeInputButton->setEnabled(false);
    // Ctrl+D ends the input, as at a terminal; every way of pasting goes
    // through pasteIntoInput, so that pasted line ends make answers of
    // their own and a long paste is never cut without a word.
    inputLine->setMaxLength(inputLineChars);
    inputLine->installEventFilter(this);

    connect(inputLine, &QLineEdit::returnPressed, this, &ToolOutputWindow::inputEntered);
    connect(closeInputButton, &QPushButton::clicked, this, &ToolOutputWindow::closeInputClicked);
    connect(runList, &QListWidget::currentRowChanged, this, &ToolOutputWindow::runListChanged);
    connect(stopButton, &QPushButton::clicked, this, &ToolOutputWindow::stopClicked);
    connect(clearButton, &QPushButton::clicked, this, &ToolOutputWindow::clearClicked);
    connect(openFolderButton, &QPushButton::clicked, this, &ToolOutputWindow::openFolderClicked);
    connect(saveButton, &QPushButton::clicked, this, &ToolOutputWindow::saveClicked);
    connect(closeButton, &QPushButton::clicked, this, &ToolOutputWindow::closeClicked);
    connect(compareButton, &QPushButton::clicked, this, [this] {
        ToolRun* run = shownRun();
        refreshCompare(run);
        if (run && compareButton->isEnabled())
            emit compareRequested(run->pictures()->input, run->pictures()->output);
    });

    connect(&runs_, &RunList::runAdded, this, [this](ToolRun* run) {
        // A window made while the list told of this run has its row already.
        if (indexOf(run) < 0)
            addRow(run);
        present();
    });
    connect(&runs_, &RunList::runRemoved, this, [this](int index, ToolRun* run) {
        mayBeWaiting_.remove(run);
        delete quietTimers_.take(run);
        removeRow(index);
    });
    connect(&runs_, &RunList::outputChanged, this, [this](ToolRun* run) {
        if (shownRun() == run)
            feed_->outputChanged();
        outputCame(run);
    });
    connect(&runs_, &RunList::sameJobAsked, this, &ToolOutputWindow::showSameJob);
    connect(&runs_, &RunList::jobAdded, this, [this](PictureJob* job) {
        if (runs_.indexOf(job) >= runList->count())
            addJobRow(job);
        present();
    });
    connect(&runs_, &RunList::sameJobOfPicturesAsked, this, [this](PictureJob* job) {
        const int index = runs_.indexOf(job);
        if (index < 0 || index >= runList->count())
            return;
        runList->setCurrentRow(index);
        show();
        raise();
        activateWindow();
    });
    // An access key of a disabled button would otherwise reach the tool as
    // a typed letter.
    keepAccessKeysOutOfBoxes(this);
    fitMinimumSize();
    resize(twipsSize(clientWidth, clientHeight).expandedTo(minimumSizeHint()));
    for (int index = 0; index < runs_.count(); ++index) {
        if (PictureJob* job = runs_.jobAt(index))
            addJobRow(job);
        else
            addRow(runs_.at(index));
    }
    if (runs_.count() > 0)
        present();
}

bool folderOpenerInstalled()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#else
    return true;
#endif
}

QString ToolOutputWindow::message(const MessageEntry& entry) const { return languageText(languageTexts_, entry); }

void ToolOutputWindow::applyLanguage(const LangText& texts)
{
    languageTexts_ = texts;
    texts_.apply(texts);
    // A picker of its own only; one it was given follows the window that
    // gave it.
    if (ownFiles_)
        ownFiles_->applyLanguage(texts);
    fitMinimumSize();
    // Laid out anew at once, not at the next turn of the event loop: the
    // captions' sizes changed.
    layout()->activate();
}

ToolOutputWindow::~ToolOutputWindow()
{
    // The box lets go of the outputs before they go.
    feed_->show(nullptr);
    disconnect(&runs_, nullptr, this, nullptr);
}

void ToolOutputWindow::layOut()
{
    const int gap = twips(120);
    const int near = twips(45);  // between a label and its box

    auto* left = new QVBoxLayout;
    left->setSpacing(near);
    left->addWidget(runsLabel);
    left->addWidget(runList, 1);
    // Below the runs while a job of pictures is shown.
    left->addWidget(picturesLabel);
    left->addWidget(pictureList, 2);
    left->addSpacing(near);
    left->addWidget(progressLabel);
    left->addWidget(progressBar);

    auto* answer = new QHBoxLayout;
    answer->setSpacing(gap / 2);
    answer->addWidget(answerLabel);
    answer->addWidget(inputLine, 1);
    answer->addWidget(closeInputButton);

    auto* right = new QVBoxLayout;
    right->setSpacing(near);
    right->addWidget(commandLabel);
    right->addWidget(commandBox);
    right->addSpacing(gap - near);
    right->addWidget(outputLabel);
    right->addWidget(outputView, 1);
    right->addSpacing(near);
    right->addLayout(answer);
    right->addWidget(endLabel);

    auto* runButtons = new QHBoxLayout;
    runButtons->setSpacing(gap / 2);
    runButtons->addWidget(stopButton);
    runButtons->addWidget(clearButton);
    runButtons->addStretch(1);
    auto* outputButtons = new QHBoxLayout;
    outputButtons->setSpacing(gap / 2);
    outputButtons->addWidget(openFolderButton);
    outputButtons->addWidget(saveButton);
    outputButtons->addWidget(compareButton);
    outputButtons->addStretch(1);
    outputButtons->addWidget(closeButton);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(gap, gap, gap, gap);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(runButtons, 1, 0);
    grid->addLayout(outputButtons, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The list of runs keeps its width as the window grows, the output box
    // takes the rest; the list is as wide as its first size, or as its
    // caption and buttons in a longer language.
    runList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    runList->setMinimumWidth(twips(2880));
    progressBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    progressLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    runList->setMinimumHeight(twips(1500));
    pictureList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    endLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ToolOutputWindow::fitMinimumSize()
{
    // Room for a few lines of output and for the longest end line a run
    // can have, in the language in use, so that none is ever cut off.
    outputView->setMinimumHeight(outputView->frameWidth() * 2 + 4 * outputView->fontMetrics().lineSpacing() +
                                 2 * int(outputView->document()->documentMargin()));
    // The end line wraps onto a second line in a narrow window: its room
    // is kept for two lines, so that the boxes above do not jump, and it
    // is as wide as the longer half of the longest line, and a word more.
    const QFontMetrics metrics(endLabel->font());
    const int longest = metrics.horizontalAdvance(longestEndLine());
    endLabel->setMinimumWidth(longest / 2 + metrics.horizontalAdvance(QStringLiteral("(Terminated)")) +
                              2 * endLabel->margin() + 2 * endLabel->frameWidth());
    endLabel->setFixedHeight(2 * metrics.lineSpacing() + 2 * endLabel->margin() + 2 * endLabel->frameWidth());
}

void ToolOutputWindow::fitCommandBox()
{
    // As high as the command's lines, up to a few; a longer one scrolls.
    // A line is measured as laid out in the box's own font (its height, not
    // the font's spacing).
    QTextDocument probe;
    probe.setDefaultFont(commandBox->font());
    probe.setDocumentMargin(commandBox->document()->documentMargin());
    probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
    // The last block's rectangle holds the bottom margin too; a middle
    // one is the line alone.
    probe.setPlainText(QStringLiteral("x\nx\nx"));
    const QTextBlock middle = probe.firstBlock().next();
    const int line = std::max(1, qCeil(probe.documentLayout()->blockBoundingRect(middle).height()));
    const int margin = int(commandBox->document()->documentMargin());
    const int frame = commandBox->frameWidth() * 2;

    const QStringList lines = commandBox->toPlainText().split(QLatin1Char('\n'));
    const int count = std::max(1, int(lines.size()));
    const int shown = std::min(count, commandBoxMostLines);
    const bool scrollsDown = count > shown;
    // The widest line as the box lays it out (each block laid out now, as
    // the box would for its scroll bar), with its margins.
    QAbstractTextDocumentLayout* layout = commandBox->document()->documentLayout();
    for (QTextBlock block = commandBox->document()->firstBlock(); block.isValid(); block = block.next())
        layout->blockBoundingRect(block);
    const int across = commandBox->width() - frame -
                       (scrollsDown ? commandBox->verticalScrollBar()->sizeHint().width() : 0);
    const bool scrollsAcross = qRound(layout->documentSize().width() - across) > 0;
    const int scrollBar = scrollsAcross ? commandBox->horizontalScrollBar()->sizeHint().height() : 0;
    // The box shows the scroll bars decided here: left to itself, it can
    // keep both where each leaves too little room for the other, after it
    // was narrower for a moment.
    commandBox->setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    commandBox->setHorizontalScrollBarPolicy(scrollsAcross ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A command that fits shows whole, with both margins and no scroll bar
    // (the box scrolls once the last line and its margin reach its last
    // pixel). A longer one shows whole lines only: the text runs on into
    // the bottom margin, which would show the top of one more line.
    const int height = scrollsDown ? frame + scrollBar + margin + shown * line
                                   : frame + scrollBar + 2 * margin + shown * line + 1;
    commandBox->setFixedHeight(height);
}

void ToolOutputWindow::showEvent(QShowEvent* event)
{
    // The style and the fonts are final once the window is shown.
    fitMinimumSize();
    fitCommandBox();
    QWidget::showEvent(event);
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
    for (int index = 0; index < runs_.count(); ++index) {
        if (PictureJob* job = runs_.jobAt(index))
            refreshJob(job);
        else
            refreshRun(runs_.at(index));
    }
    if (pictureModel_)
        pictureModel_->setStatusWords(pictureWords_);
    // Called while the words are first set up, before the box is made.
    if (feed_)
        feed_->noteChanged();
    refreshProgress();
}

QString ToolOutputWindow::droppedNote(qint64 lines, qint64 chars) const
{
    // Plain text; a translation without a place for a number simply
    // leaves it out.
    QString text = droppedText_;
    text.replace(QStringLiteral("%1"), QLocale().toString(lines));
    text.replace(QStringLiteral("%2"), byteSize(chars));
    return text;
}

bool ToolOutputWindow::isOutputShown() const { return feed_->isCaughtUp(); }

ToolRun* ToolOutputWindow::shownRun() const
{
    const int row = runList->currentRow();
    if (row < 0 || row >= runs_.count())
        return nullptr;
    if (PictureJob* job = runs_.jobAt(row)) {
        const int picture = pictureList->currentIndex().row();
        return picture >= 0 && picture < job->count() ? job->runAt(picture) : nullptr;
    }
    return runs_.at(row);
}

PictureJob* ToolOutputWindow::shownJob() const
{
    const int row = runList->currentRow();
    return row >= 0 && row < runs_.count() ? runs_.jobAt(row) : nullptr;
}

QString ToolOutputWindow::jobProgressText(const PictureJob& job) const
{
    const PictureJob::Counts& counts = job.counts();
    // Plain text; a translation may leave a number out.
    const auto fill = [](QString text, const std::initializer_list<int> values) {
        int place = 1;
        for (const int value : values)
            text.replace(QStringLiteral("%") + QString::number(place++), QLocale().toString(value));
        return text;
    };
    if (!job.isListed())
        return listingText_;
    if (job.cancelled())
        return cancelledText_;
    if (!job.isRunning())
        return fill(summaryText_, {counts.done, counts.failed, counts.skipped + counts.stopped});
    if (counts.failed > 0)
        return fill(progressFailedText_, {counts.finished(), job.count(), counts.failed});
    return fill(progressText_, {counts.finished(), job.count()});
}

FileProgress* ToolOutputWindow::shownProgress() const
{
    const int row = runList->currentRow();
    return row >= 0 && size_t(row) < progress_.size() ? progress_.at(size_t(row)).get() : nullptr;
}

int ToolOutputWindow::indexOf(const ToolRun* run) const
{
    // The rows follow the list; a run the list has but no row yet has none.
    const int index = runs_.indexOf(run);
    return index >= 0 && index < runList->count() ? index : -1;
}

QString ToolOutputWindow::statusText(const ToolRun& run) const
{
    if (!run.end() && run.toolEnd()) {
        // A translation without a place for it leaves the tool's end out.
        QString text = toolEndedWord_;
        return text.replace(QStringLiteral("%1"), endText(*run.toolEnd()));
    }
    if (!run.end())
        return mayBeWaiting_.contains(&run) ? waitingWord_ : runningWord_;
    const ToolRunEnd& end = *run.end();
    QString status = endText(end);
    if (end.stoppedByUser)
        status = stoppedWord_ + QStringLiteral(", ") + status;
    return status + QStringLiteral(", ") + seconds(end.elapsedMs);
}

QString ToolOutputWindow::longestEndLine() const
{
    QString longest = runningWord_;
    const QFontMetrics metrics(endLabel->font());
    const auto keep = [&](const QString& text) {
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(longest))
            longest = text;
    };
    keep(waitingWord_);
    // A stopped run that took long, by the signals with the longer names
    // (SIGTERM, SIGSEGV, SIGKILL).
    for (const int signal : {15, 11, 9}) {
        ToolRunEnd end;
        end.signalled = true;
        end.exitCode = signal;
        keep(stoppedWord_ + QStringLiteral(", ") + endText(end) + QStringLiteral(", ") + seconds(99999900));
        keep(QString(toolEndedWord_).replace(QStringLiteral("%1"), endText(end)));
    }
    return longest;
}

QString ToolOutputWindow::endText(const ToolRunEnd& end) const
{
    QString status;
    if (end.signalled) {
        status = signalWord_ + QLatin1Char(' ') + QString::number(end.exitCode);
        const QString name = signalName(end.exitCode);
        if (!name.isEmpty())
            status += QStringLiteral(" (") + name + QLatin1Char(')');
    } else {
        status = exitCodeWord_ + QLatin1Char(' ') + QString::number(end.exitCode);
    }
    return status;
}

QString ToolOutputWindow::shortStatusText(const ToolRun& run) const
{
    if (!run.end())
        return mayBeWaiting_.contains(&run) ? waitingWord_ : runningWord_;
    const ToolRunEnd& end = *run.end();
    if (end.stoppedByUser)
        return stoppedWord_;
    const QString how = (end.signalled ? signalWord_ : exitCodeWord_) + QLatin1Char(' ') + QString::number(end.exitCode);
    return end.succeeded() ? how : failedWord_ + QStringLiteral(", ") + how;
}

QColor ToolOutputWindow::statusColour(const ToolRun& run)
{
    if (!run.end() || run.end()->succeeded())
        return {};
    // Stopped on purpose reads apart from a failure.
    return run.end()->stoppedByUser ? QColor(150, 80, 0) : QColor(170, 0, 0);
}

void ToolOutputWindow::addJobRow(PictureJob* job)
{
    progress_.push_back(nullptr);
    runList->addItem(QString());  // its text comes from refreshJob
    // The picture list's model gathers the changes of the job it shows;
    // another job's row is told of its end and of its listing.
    connect(job, &PictureJob::ended, this, [this, job] { refreshJob(job); });
    connect(job, &PictureJob::listed, this, [this, job] {
        refreshJob(job);
        if (shownJob() == job)
            showJob(job);
    });
    connect(job, &PictureJob::pictureChanged, this, [this, job](int index) {
        if (shownJob() == job && pictureList->currentIndex().row() == index)
            pictureSelected();
    });
    refreshJob(job);
}

void ToolOutputWindow::refreshJob(PictureJob* job)
{
    const int index = runs_.indexOf(job);
    if (index < 0 || index >= runList->count())
        return;
    QListWidgetItem* row = runList->item(index);
    const QString progress = jobProgressText(*job);
    row->setText(runWord_ + QLatin1Char(' ') + QString::number(runs_.number(index)) + QStringLiteral(": ") +
                 progress);
    row->setToolTip(plainToolTip(progress));
    const bool failures = job->counts().failed > 0 && !job->isRunning();
    const QColor colour = readableOn(failures ? QColor(170, 0, 0) : QColor(), runList->palette().color(QPalette::Base));
    row->setForeground(colour.isValid() ? QBrush(colour) : QBrush());
    if (shownJob() != job)
        return;
    progressLabel->setText(progress);
    progressLabel->setToolTip(plainToolTip(progress));
    progressLabel->setVisible(true);
    progressBar->setVisible(job->isListed());
    progressBar->setRange(0, std::max(1, job->count()));
    progressBar->setValue(std::min(job->counts().finished(), std::max(1, job->count())));
    stopButton->setEnabled(job->isRunning() && !job->stopRequested());
    clearButton->setEnabled(!job->isRunning());
}

void ToolOutputWindow::showPictureList(bool shown)
{
    picturesLabel->setVisible(shown);
    pictureList->setVisible(shown);
}

void ToolOutputWindow::showJob(PictureJob* job)
{
    showPictureList(true);
    if (pictureModel_->job() != job)
        pictureModel_->setJob(job);
    openFolderButton->setEnabled(true);
    if (job->count() > 0 && !pictureList->currentIndex().isValid())
        pictureList->setCurrentIndex(pictureModel_->index(0));
    pictureSelected();
    refreshJob(job);
}

void ToolOutputWindow::pictureSelected()
{
    PictureJob* job = shownJob();
    if (!job)
        return;
    ToolRun* run = shownRun();
    feed_->show(run ? &run->output() : nullptr);
    const int picture = pictureList->currentIndex().row();
    commandBox->clear();
    endLabel->clear();
    inputLine->setEnabled(false);
    closeInputButton->setEnabled(false);
    saveButton->setEnabled(run != nullptr);
    // A picture not converted yet, or skipped, has nothing to compare; a
    // finished one's run says whether both of its pictures are there.
    compareButton->setEnabled(false);
    if (picture < 0 || picture >= job->count())
        return;
    // One picture's command, and how many more go the same way.
#ifdef Q_OS_WIN
    // A Windows tool's command line as it reached the tool; before the run
    // starts, its words, which hold no quotes.
    QString command = run ? run->commandText() : job->pictureCommand(picture).join(QLatin1Char(' '));
#else
    QString command = commandBoxText(job->pictureCommand(picture));
#endif
    if (job->count() > 1)
        command += QStringLiteral("\n# ") + QString(moreLikeItText_).replace(QStringLiteral("%1"),
                                                                             QLocale().toString(job->count() - 1));
    commandBox->setPlainText(command);
    const PictureJob::Picture& shown = job->picture(picture);
    if (run) {
        refreshRun(run);
    } else {
        endLabel->setText(shown.problem.isEmpty() ? pictureModel_->statusWord(shown.status)
                                                  : pictureModel_->statusWord(shown.status) + QStringLiteral(": ") +
                                                        shown.problem);
    }
    refreshJob(job);
}

void ToolOutputWindow::addRow(ToolRun* run)
{
    // Why a multiple-file job goes as one run, in one line of its own.
    if (run->fileBatch() && !run->fileBatch()->tiedBy.isEmpty())
        run->addNote(QString(oneRunText_).replace(QStringLiteral("%1"), run->fileBatch()->tiedBy));
    std::unique_ptr<FileProgress> progress;
    if (run->fileBatch()) {
        progress = std::make_unique<FileProgress>(*run->fileBatch(), run->startedAtMs());
        connect(progress.get(), &FileProgress::changed, this, [this] { refreshProgress(); });
        if (run->end())
            progress->finish();
    }
    progress_.push_back(std::move(progress));
    runList->addItem(QString());  // its text comes from refreshRun
    connect(run, &ToolRun::ended, this, [this, run] { runEnded(run); });
    connect(run, &ToolRun::inputClosed, this, [this, run] {
        // A tool whose input is closed waits for no answer.
        mayBeWaiting_.remove(run);
        refreshRun(run);
    });
    connect(run, &ToolRun::spoolChanged, this, [this, run] { noteSpoolProblem(run); });
    // A temporary folder that could not take the file is told as the run
    // starts, not first when Save fails.
    if (run->spool().problem().kind != SpoolProblem::Kind::None)
        noteSpoolProblem(run);
    connect(run, &ToolRun::toolExited, this, [this, run] { refreshRun(run); });
    auto* quiet = new QTimer(this);
    quiet->setSingleShot(true);
    quiet->setInterval(quietBeforeWaitingMs);
    connect(quiet, &QTimer::timeout, this, [this, run] { quietFor(run); });
    quietTimers_.insert(run, quiet);
    refreshRun(run);
    outputCame(run);
}

void ToolOutputWindow::outputCame(ToolRun* run)
{
    // A tool that has asked something ("Overwrite (y/n)? ") leaves its line
    // open and falls silent; a moment later the status says it may be
    // waiting. Anything it writes, or an answer (echoed as output), ends it.
    const bool wasWaiting = mayBeWaiting_.remove(run);
    if (QTimer* quiet = quietTimers_.value(run)) {
        if (run->inputOpen() && run->output().lastLineOpen())
            quiet->start();
        else
            quiet->stop();
    }
    if (wasWaiting)
        refreshRun(run);
}

void ToolOutputWindow::quietFor(ToolRun* run)
{
    if (!run->inputOpen() || !run->output().lastLineOpen() || mayBeWaiting_.contains(run))
        return;
    mayBeWaiting_.insert(run);
    refreshRun(run);
}

void ToolOutputWindow::runEnded(ToolRun* run)
{
    mayBeWaiting_.remove(run);
    if (QTimer* quiet = quietTimers_.value(run))
        quiet->stop();
    const int index = indexOf(run);
    if (index >= 0 && progress_[size_t(index)])
        progress_[size_t(index)]->finish();
    if (shownRun() == run)
        feed_->takeUpNow();
    refreshRun(run);
}

void ToolOutputWindow::present()
{
    runList->setCurrentRow(runList->count() - 1);
    // A tool that asks gets its answer where the user types next.
    if (ToolRun* run = shownRun(); run && run->inputOpen())
        inputLine->setFocus(Qt::OtherFocusReason);
    if (!placed_ && parentWidget()) {
        // The first time beside the wizard, which the next job needs; after
        // that wherever the user left it. Before it is shown the window has
        // no frame yet: the owner's frame tells how big the frame will be.
        // The window may come out smaller than its first size, never
        // smaller than it shows whole, to leave Go! in sight.
        const QWidget* owner = parentWidget()->window();
        const QSize frameExtra = owner->frameGeometry().size() - owner->geometry().size();
        QRect keepClear;
        if (keepInSight_)
            keepClear = QRect(keepInSight_->mapToGlobal(QPoint(0, 0)), keepInSight_->size());
        const QRect outer = placeBeside(owner->frameGeometry(), size() + frameExtra,
                                        owner->screen()->availableGeometry(), keepClear,
                                        minimumSizeHint().expandedTo(minimumSize()) + frameExtra);
        resize(outer.size() - frameExtra);
        move(outer.topLeft());
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

void ToolOutputWindow::refreshRun(ToolRun* run)
{
    const int index = indexOf(run);
    // A picture's run has no row of its own: its job's row tells of it.
    if (index >= 0) {
        // The list is narrow: its row says how the run stands in short, the
        // line below the output (and the row's tip) in full.
        QListWidgetItem* row = runList->item(index);
        // A preview's trial run says so, so that it is not taken for the job.
        const QString mark = run->isPreview() ? QStringLiteral(" (") + previewWord_ + QLatin1Char(')') : QString();
        row->setText(runWord_ + QLatin1Char(' ') + QString::number(runs_.number(index)) + mark +
                     QStringLiteral(": ") + shortStatusText(*run));
        row->setToolTip(plainToolTip(statusText(*run)));
        // Read on the list's background and the window's, whatever the theme.
        const QColor colour = readableOn(statusColour(*run), runList->palette().color(QPalette::Base));
        row->setForeground(colour.isValid() ? QBrush(colour) : QBrush());
    }
    if (!run || shownRun() != run)
        return;
    endLabel->setText(statusText(*run));
    // Anything but a clean exit reads in red, so that it is not taken for success.
    QPalette palette = endLabel->palette();
    palette.setColor(QPalette::WindowText,
                     run->end() && !run->end()->succeeded()
                         ? readableOn(QColor(170, 0, 0), this->palette().color(QPalette::Window))
                         : this->palette().color(QPalette::WindowText));
    endLabel->setPalette(palette);
    if (index >= 0) {
        stopButton->setEnabled(run->isRunning());
        clearButton->setEnabled(run->end().has_value());
    }
    const bool inputOpen = run->inputOpen();
    if (!inputOpen && inputLine->hasFocus())
        outputView->setFocus();
    inputLine->setEnabled(inputOpen);
    closeInputButton->setEnabled(inputOpen);
    refreshCompare(run);
}

void ToolOutputWindow::refreshCompare(const ToolRun* run)
{
    // A single file's finished run whose two pictures are still there.
    const bool shown = run && run->end() && run->pictures() && QFileInfo(run->pictures()->input).isFile() &&
                       QFileInfo(run->pictures()->output).isFile();
    compareButton->setEnabled(shown);
}

void ToolOutputWindow::refreshProgress()
{
    // Called while the words are first set up, before the controls exist.
    if (!progressLabel)
        return;
    if (PictureJob* job = shownJob()) {
        refreshJob(job);
        return;
    }
    const FileProgress* progress = shownProgress();
    const bool counted = progress && progress->total() >= 0;
    progressLabel->setVisible(counted);
    progressBar->setVisible(counted);
    if (!counted)
        return;
    QString text = progressText_;
    text.replace(QStringLiteral("%1"), QLocale().toString(progress->done()));
    text.replace(QStringLiteral("%2"), QLocale().toString(progress->total()));
    progressLabel->setText(text);
    progressBar->setRange(0, std::max(1, progress->total()));
    progressBar->setValue(std::min(progress->done(), std::max(1, progress->total())));
}

void ToolOutputWindow::runListChanged()
{
    if (PictureJob* job = shownJob()) {
        if (pictureModel_->job() != job) {
            pictureModel_->setJob(job);
            pictureList->setCurrentIndex(QModelIndex());
        }
        showRun(nullptr);
        showJob(job);
        return;
    }
    showPictureList(false);
    pictureModel_->setJob(nullptr);
    showRun(shownRun());
}

void ToolOutputWindow::showRun(ToolRun* run)
{
    commandBox->clear();
    endLabel->clear();
    stopButton->setEnabled(false);
    clearButton->setEnabled(false);
    inputLine->setEnabled(false);
    closeInputButton->setEnabled(false);
    openFolderButton->setEnabled(run != nullptr);
    saveButton->setEnabled(run != nullptr);
    compareButton->setEnabled(false);
    feed_->show(run ? &run->output() : nullptr);
    refreshProgress();
    if (!run)
        return;
    // A Windows tool's command line is shown as it reached the tool.
    commandBox->setPlainText(run->commandText().isEmpty()
                                 ? commandBoxText(QStringList{run->program()} + run->arguments())
                                 : run->commandText());
    refreshRun(run);
}

void ToolOutputWindow::stopClicked()
{
    // A job's Stop ends all of its runs, not the one picture shown.
    if (PictureJob* job = shownJob())
        job->stop();
    else if (ToolRun* run = shownRun())
        run->stop();
}

void ToolOutputWindow::clearClicked()
{
    runs_.clear(runList->currentRow());
}

void ToolOutputWindow::removeRow(int index)
{
    // The box lets go of the output before it goes; the row that takes
    // its place is shown next.
    feed_->show(nullptr);
    if (runs_.jobAt(index) && pictureModel_->job() == runs_.jobAt(index))
        pictureModel_->setJob(nullptr);
    progress_.erase(progress_.begin() + index);
    delete runList->takeItem(index);
    if (runs_.count() > 0)
        runList->setCurrentRow(std::min(index, runs_.count() - 1));
    runListChanged();
}

void ToolOutputWindow::openFolderClicked()
{
    ToolRun* run = shownRun();
    PictureJob* job = shownJob();
    if (!run && !job)
        return;
    const QString folder = job ? job->job().outputFolder : run->outputFolder();
    if (openFolder_(QUrl::fromLocalFile(folder)))
        return;
    // The desktop opens folders through xdg-open; without it the box says
    // which package brings it rather than leaving the user to guess.
    if (!folderOpenerInstalled()) {
        messages_.show(MessageLevel::Error, defaultMessageTitle(),
                       message(langentry::folderOpenerMissing).arg(QDir::toNativeSeparators(folder)));
        return;
    }
    messages_.show(MessageLevel::Error, defaultMessageTitle(),
                   message(langentry::folderNotOpened) + QLatin1Char('\r') + QDir::toNativeSeparators(folder));
}

void ToolOutputWindow::saveClicked()
{
    const int index = runList->currentRow();
    ToolRun* run = shownRun();
    if (index < 0 || index >= runs_.count() || !run)
        return;
    const QPointer<ToolRun> chosen(run);
    // Nothing to save: no target is asked for, and the box says why.
    if (const SpoolProblem& problem = run->spool().problem(); problem.lost()) {
        messages_.show(MessageLevel::Error, defaultMessageTitle(), spoolProblemText(problem));
        return;
    }
    const QString suggested = QDir(run->outputFolder())
                                  .filePath(runWord_ + QLatin1Char(' ') + QString::number(runs_.number(index)) +
                                            QStringLiteral(".txt"));
    const FilePickerAnswer answer =
        files_->pickSave(this, suggested, saveTitle_, [this](const QString& existing) {
            return messages_.ask(defaultMessageTitle(), message(langentry::replaceSavedFile).arg(existing));
        });
    if (answer.result == DialogResult::Failed)
        messages_.show(MessageLevel::Error, defaultMessageTitle(), answer.errorDescription);
    // The run may have been cleared while the dialog was up.
    const QString file = answer.result == DialogResult::Picked ? answer.fileName : QString();
    if (file.isEmpty() || !chosen)
        return;
    // The bytes the run wrote until now, copied on a worker thread: they
    // may be gigabytes. The program's end waits for the copy (main()).
    const SpoolFile::Copy copy = run->spool().copyForSaving();
    const QString cutText = copy.problem.kind == SpoolProblem::Kind::None ? QString() : spoolProblemText(copy.problem);
    const std::shared_ptr<SpoolSaves::Ticket> ticket = SpoolSaves::ofThisProcess().begin(file);
    const QPointer<ToolOutputWindow> window(this);
    workerThreads().start([copy, file, window, ticket, cutText] {
        const QString error = saveSpoolCopy(copy, file, ticket.get());
        QMetaObject::invokeMethod(qApp, [window, file, error, cutText] {
            if (!window)
                return;
            if (!error.isEmpty())
                window->messages_.show(MessageLevel::Error, defaultMessageTitle(),
                                       window->message(langentry::outputNotSaved) + QLatin1Char('\r') + QDir::toNativeSeparators(file) +
                                           QLatin1Char('\r') + error);
            else if (!cutText.isEmpty())
                window->messages_.show(MessageLevel::Warning, defaultMessageTitle(), cutText);
            emit window->outputSaved(file, error);
        });
    });
}

void ToolOutputWindow::noteSpoolProblem(ToolRun* run)
{
    const QString text = spoolProblemText(run->spool().problem());
    if (!text.isEmpty())
        run->addNote(text);
}

QString ToolOutputWindow::spoolProblemText(const SpoolProblem& problem) const
{
    // In one pass, so that a folder whose name holds "%2" stays as it is.
    const auto fill = fillPlaceholders;
    switch (problem.kind) {
    case SpoolProblem::Kind::None:
        return {};
    case SpoolProblem::Kind::NotMade:
        return fill(message(langentry::spoolNotMade), {problem.folder, problem.reason});
    case SpoolProblem::Kind::WriteFailed:
        return fill(message(langentry::spoolWriteFailed), {problem.folder, byteSize(problem.kept), problem.reason});
    case SpoolProblem::Kind::LimitReached:
        return fill(message(langentry::spoolLimitReached), {byteSize(problem.limit), problem.folder, byteSize(problem.kept)});
    case SpoolProblem::Kind::GaveWay:
        return fill(message(langentry::spoolGaveWay), {problem.folder, byteSize(problem.limit)});
    }
    return {};
}

void ToolOutputWindow::closeClicked() { close(); }

void ToolOutputWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as Close does, wherever the focus is: the
    // answer line and the lists leave the key to their window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToolOutputWindow::inputEntered()
{
    ToolRun* run = shownRun();
    QString text = inputLine->text();
    // A line end that got in by some other way still makes lines, each
    // echoed as it is sent.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // setText, not clear(): clear() keeps the sent text for undo, and a
    // session of big answers would keep them all.
    if (run && run->sendInput(text))
        inputLine->setText(QString());
}

void ToolOutputWindow::pasteIntoInput(const QString& pasted)
{
    QString text = pasted;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    const QString current = inputLine->text();
    const int at = inputLine->hasSelectedText() ? inputLine->selectionStart() : inputLine->cursorPosition();
    const int replaced = inputLine->hasSelectedText() ? int(inputLine->selectedText().size()) : 0;
    const QString before = current.left(at);
    const QString after = current.mid(at + replaced);
    const qsizetype lastEnd = text.lastIndexOf(QLatin1Char('\n'));
    // What stays in the line: the whole line without a line end in the
    // paste, else what follows the last one. The lines before are sent
    // whole, whatever their length, the first with what the line held.
    const qsizetype staying = lastEnd < 0 ? before.size() + text.size() + after.size() : text.size() - lastEnd - 1;
    if (staying > inputLineChars) {
        QString refusal = message(langentry::pasteTooLong);
        refusal.replace(QStringLiteral("%1"), QLocale().toString(qint64(staying)));
        refusal.replace(QStringLiteral("%2"), QLocale().toString(inputLineChars));
        messages_.show(MessageLevel::Warning, defaultMessageTitle(), refusal);
        return;
    }
    if (lastEnd < 0) {
        // As the line would paste it, and undone as such; what it holds is
        // within its length, so nothing is cut.
        inputLine->insert(text);
        return;
    }
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    const QString lines = before + text.left(firstEnd) + after + text.mid(firstEnd, lastEnd - firstEnd);
    ToolRun* run = shownRun();
    if (!run || !run->sendInput(lines))
        return;
    inputLine->setText(text.mid(lastEnd + 1));
}

void ToolOutputWindow::showInputMenu(const QPoint& globalPosition)
{
    // The line's own menu, but its Paste goes the same way as a key's.
    QMenu* menu = inputLine->createStandardContextMenu();
    // Qt 6.4 names none of the actions; each shows its shortcut after a tab.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QStringLiteral("edit-paste") && !action->text().endsWith(pasteKey))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { pasteIntoInput(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void ToolOutputWindow::closeInputClicked()
{
    if (ToolRun* run = shownRun())
        run->closeInput();
}

bool ToolOutputWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A narrower box may need a scroll bar across, a wider one none.
    if (watched == commandBox && event->type() == QEvent::Resize)
        fitCommandBox();
    if (watched != inputLine)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            closeInputClicked();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            pasteIntoInput(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The X11 selection, pasted by the middle button.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            pasteIntoInput(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    case QEvent::ContextMenu:
        showInputMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasText()) {
            pasteIntoInput(drop->mimeData()->text());
            drop->acceptProposedAction();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ToolOutputWindow::showSameJob(ToolRun* run)
{
    const int index = indexOf(run);
    if (index < 0)
        return;
    run->addNote(message(langentry::jobStillRunning));
    runList->setCurrentRow(index);
    show();
    raise();
    activateWindow();
}

}  // namespace tintwell
