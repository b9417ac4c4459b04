#pragma once

#include "core/runlist.h"
#include "core/toolrun.h"
#include "ui/common/windowtexts.h"

#include <QPoint>
#include <QPointer>
#include <QHash>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tintwell {

class MessageSink;
class FilePicker;
class FileProgress;
class OutputFeed;
class PictureJob;
class PictureListModel;

// The command as the command box shows it: one word to a line, each line
// but the last ending in a backslash, so that no line breaks inside a word
// (a path with blanks or a switch) and the text still pastes into a POSIX
// shell as one command.
QString commandBoxText(const QStringList& words);

// Where a window of outer size `frame` goes the first time, so that as much
// of `owner` (an outer geometry) as can be stays in sight: beside it on the
// right, below, on the left or above, each in line with the owner's top or
// left edge and pulled onto `screen`. In this order: the whole window beside
// the owner; a smaller one there, never below `minimum` (an invalid size:
// never smaller); the whole window over as little of the owner as it can,
// the earlier place on a tie; a smaller one beside `keepClear`. None of them
// covers `keepClear` (the owner's Go!, say); only a screen too small for the
// least size lets it be covered. Returns the outer geometry.
QRect placeBeside(const QRect& owner, const QSize& frame, const QRect& screen, const QRect& keepClear = {},
                  const QSize& minimum = {});

// Whether the program that opens a folder in the desktop's file manager
// (xdg-open, from the package xdg-utils) is on the PATH; always on Windows
// and macOS, which open folders themselves.
bool folderOpenerInstalled();

// The tool's output window: one run per Go! (on Windows, per Go! of a
// multiple-file job), each with the command as a shell would take it (on
// Windows the command line as the tool got it), what the tool wrote as it
// came, and how it ended.
// A run still going can be stopped, and the output folder opened in the
// desktop's file manager. It is not modal: the wizard stays usable.
//
// The window shows a RunList, which holds the runs and keeps what they wrote
// within its budget. What the tool wrote can be saved to a file exactly as
// it wrote it (see SpoolFile), and a finished run cleared. A multiple-file
// job shows how many of its files are done. A job converted picture by
// picture (PictureJob) is one entry with its list of pictures, a status
// each; a picture selected shows its run: its command and its output.
class ToolOutputWindow : public QWidget {
    Q_OBJECT
public:
    // Opens a folder in the desktop's file manager; true when it could.
    using OpenFolder = std::function<bool(const QUrl& folder)>;

    // `openFolder` defaults to QDesktopServices::openUrl; Save output...
    // asks `files` for the file to save into (null: the desktop's dialog,
    // DesktopFilePicker).
    // Each run added to `runs` is shown and brings the window to the front;
    // a window made later shows the runs already there.
    explicit ToolOutputWindow(RunList& runs, MessageSink& messages, OpenFolder openFolder = {},
                              QWidget* parent = nullptr, FilePicker* files = nullptr);
    ~ToolOutputWindow() override;

    void applyLanguage(const LangText& texts);
    // The first time the window opens it never covers `control` (the
    // wizard's Go!, which the next job needs) where the screen has room.
    void keepInSight(const QWidget* control) { keepInSight_ = control; }
    const WindowTexts& texts() const { return texts_; }

    RunList& runs() const { return runs_; }
    // The box shows all that the shown run keeps.
    bool isOutputShown() const;
    OutputFeed* outputFeed() const { return feed_; }
    // The shown run's progress; null for a single-file job.
    FileProgress* shownProgress() const;
    // The run the window shows, or null when there is none: for a job of
    // pictures, the selected picture's run.
    ToolRun* shownRun() const;
    // The job of pictures the window shows; null for a single run.
    PictureJob* shownJob() const;
    // "k of N", with the failures apart, or the summary once the job ended.
    QString jobProgressText(const PictureJob& job) const;
    PictureListModel* pictureModel() const { return pictureModel_; }
    // How a run stands, in full as the end line shows it: how it ended, the
    // signal's name and the time it took.
    QString statusText(const ToolRun& run) const;
    // How the tool itself ended: "exit code 0", "ended by signal 9 (SIGKILL)".
    QString endText(const ToolRunEnd& end) const;
    // The same in short, as its row in the list of runs shows it: running,
    // stopped, or the exit code or signal number, a failure marked as one.
    QString shortStatusText(const ToolRun& run) const;
    // The colour of a run's row: none while it runs or when it succeeded.
    static QColor statusColour(const ToolRun& run);
    // What a run's note says of its spool file's problem; empty for none.
    QString spoolProblemText(const SpoolProblem& problem) const;
    // Takes pasted text into the answer line as a terminal would: each line
    // it ends is sent to the tool at once and echoed, what follows the last
    // line end stays in the line. A line too long for the line is refused,
    // with a box that says so.
    void pasteIntoInput(const QString& text);
    // The most the answer line holds: a line edit lays its text out whole,
    // and a megabyte of it stalls the window for a quarter of a second.
    static constexpr int inputLineChars = 100000;

signals:
    // Saving a run's output into `file` has ended; `error` is empty when it
    // worked.
    void outputSaved(const QString& file, const QString& error);
    // Compare was pressed on a finished single-file run whose pictures
    // are there: its input and output are to be shown side by side.
    void compareRequested(const QString& original, const QString& result);

public:
    QLabel* runsLabel = nullptr;
    QListWidget* runList = nullptr;
    QLabel* picturesLabel = nullptr;
    QListView* pictureList = nullptr;
    QLabel* commandLabel = nullptr;
    QPlainTextEdit* commandBox = nullptr;
    QLabel* outputLabel = nullptr;
    QPlainTextEdit* outputView = nullptr;
    QLabel* answerLabel = nullptr;
    QLineEdit* inputLine = nullptr;
    QPushButton* closeInputButton = nullptr;
    QLabel* endLabel = nullptr;
    QLabel* progressLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* openFolderButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* compareButton = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void runListChanged();
    void stopClicked();
    void clearClicked();
    void openFolderClicked();
    void saveClicked();
    void closeClicked();
    void inputEntered();
    void closeInputClicked();

private:
    // A word of the status texts, kept up to date by the language.
    void addWord(QString& word, const char* builtIn, int entry);
    void refreshAllRuns();
    void showRun(ToolRun* run);
    void refreshRun(ToolRun* run);
    void refreshCompare(const ToolRun* run);
    void refreshProgress();
    int indexOf(const ToolRun* run) const;
    // A row for a run the list has, with its progress when it has files.
    void addRow(ToolRun* run);
    void removeRow(int index);
    void runEnded(ToolRun* run);
    // The run wrote, was answered or got a note; or it was silent a moment.
    void outputCame(ToolRun* run);
    void quietFor(ToolRun* run);
    void showSameJob(ToolRun* run);
    void addJobRow(PictureJob* job);
    void refreshJob(PictureJob* job);
    void showJob(PictureJob* job);
    void pictureSelected();
    void showPictureList(bool shown);
    // Shows the newest run and brings the window to the front.
    void present();
    QString droppedNote(qint64 lines, qint64 chars) const;
    // The window's layout: the controls in the order of their table, the
    // output box taking what room there is.
    void layOut();
    // The least the window shows whole, in the language in use.
    void fitMinimumSize();
    void fitCommandBox();
    // The longest end line a run can have, in the language in use.
    QString longestEndLine() const;
    // A message in the language in use, or its built-in English.
    QString message(const MessageEntry& entry) const;
    void noteSpoolProblem(ToolRun* run);
    void showInputMenu(const QPoint& globalPosition);

    MessageSink& messages_;
    OpenFolder openFolder_;
    // The desktop's dialog, when none was given.
    std::unique_ptr<FilePicker> ownFiles_;
    FilePicker* files_ = nullptr;
    WindowTexts texts_;
    // The language in use, for the messages.
    LangText languageTexts_{0};
    QString runWord_;
    QString runningWord_;
    QString waitingWord_;
    QString toolEndedWord_;
    QString previewWord_;
    QString exitCodeWord_;
    QString signalWord_;
    QString stoppedWord_;
    QString failedWord_;
    QString droppedText_;
    QString progressText_;
    QString saveTitle_;
    std::array<QString, 6> pictureWords_;
    QString progressFailedText_;
    QString summaryText_;
    QString moreLikeItText_;
    QString oneRunText_;
    QString listingText_;
    QString cancelledText_;
    PictureListModel* pictureModel_ = nullptr;
    RunList& runs_;
    // Each row's progress, as the list of runs goes; null for a single file.
    std::vector<std::unique_ptr<FileProgress>> progress_;
    OutputFeed* feed_ = nullptr;
    bool placed_ = false;
    QPointer<const QWidget> keepInSight_;
    // The runs whose tool left a line open and then fell silent, and the
    // timer of each run that measures the silence.
    QSet<const ToolRun*> mayBeWaiting_;
    QHash<const ToolRun*, QTimer*> quietTimers_;
};

}  // namespace tintwell
