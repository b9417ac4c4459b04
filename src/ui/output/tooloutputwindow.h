#pragma once

#include "core/processlauncher.h"
#include "core/toolrun.h"
#include "ui/common/windowtexts.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tintwell {

class MessageSink;

// Where a window of outer size `frame` goes the first time, so that as much
// of `owner` (an outer geometry) as can be stays in sight: beside it on the
// right, below, on the left or above, each in line with the owner's top or
// left edge and pulled onto `screen`; of those the one that covers the least
// of the owner, the earlier on a tie. Returns the outer top left corner.
QPoint placeBeside(const QRect& owner, const QSize& frame, const QRect& screen);

// The tool's output window on POSIX: one run per Go!, each with the command
// as a shell would take it, what the tool wrote as it came, and how it ended.
// A run still going can be stopped, and the output folder opened in the
// desktop's file manager. It is not modal: the wizard stays usable.
class ToolOutputWindow : public QWidget, public ToolRunSink {
    Q_OBJECT
public:
    // Opens a folder in the desktop's file manager; true when it could.
    using OpenFolder = std::function<bool(const QUrl& folder)>;

    // `openFolder` defaults to QDesktopServices::openUrl.
    explicit ToolOutputWindow(MessageSink& messages, OpenFolder openFolder = {}, QWidget* parent = nullptr);
    ~ToolOutputWindow() override;

    // Takes the run over, shows it and brings the window to the front.
    void adoptRun(ToolRun* run) override;

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    int runCount() const { return int(runs_.size()); }
    ToolRun* run(int index) const { return runs_.at(size_t(index)).get(); }
    // The run the window shows, or null when there is none.
    ToolRun* shownRun() const;
    // How a run stands, in full as the end line shows it: how it ended, the
    // signal's name and the time it took.
    QString statusText(const ToolRun& run) const;
    // The same in short, as its row in the list of runs shows it: running,
    // stopped, or the exit code or signal number.
    QString shortStatusText(const ToolRun& run) const;

    QLabel* runsLabel = nullptr;
    QListWidget* runList = nullptr;
    QLabel* commandLabel = nullptr;
    QPlainTextEdit* commandBox = nullptr;
    QLabel* outputLabel = nullptr;
    QPlainTextEdit* outputView = nullptr;
    QLabel* endLabel = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* openFolderButton = nullptr;
    QPushButton* closeButton = nullptr;

private slots:
    void runListChanged();
    void stopClicked();
    void openFolderClicked();
    void closeClicked();

private:
    // A word of the status texts, kept up to date by the language.
    void addWord(QString& word, const char* builtIn, int entry);
    void refreshAllRuns();
    void showRun(ToolRun* run);
    void append(const QString& text, ToolRun::Channel channel);
    void refreshRun(ToolRun* run);

    MessageSink& messages_;
    OpenFolder openFolder_;
    WindowTexts texts_;
    QString runWord_;
    QString runningWord_;
    QString exitCodeWord_;
    QString signalWord_;
    QString stoppedWord_;
    QString folderNotOpenedText_;
    std::vector<std::unique_ptr<ToolRun>> runs_;
    bool placed_ = false;
};

}  // namespace tintwell
