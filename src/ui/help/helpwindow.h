#pragma once

#include "core/langtext.h"
#include "core/messagesink.h"
#include "ui/common/windowtexts.h"

#include <QDialog>
#include <QStringList>

class QIcon;
class QLabel;
class QPlainTextEdit;

namespace tintwell {

// Where the help window looks for its files.
struct HelpFolders {
    QString dataFolder;  // the program's data files: help.txt, the languages
    // The user's own data folder (userDataFolder()), which a user can write
    // when the data folder belongs to the system; empty: none.
    QString userFolder = {};
    // The current language: its own notes (helpFileName()) come before
    // help.txt, which is the English ones.
    QString language = {};
};

// The help window: the program's usage notes (help.txt, or the language's
// own) followed by the conversion tool's own documentation
// (Bright183Public.txt), read each time the window is made.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the files and shows whatever was read. The tool's documentation
    // does not come with the program, so its absence is the usual case: a
    // note above the text says where to put it. Other failures are reported
    // through `messages`.
    HelpWindow(const HelpFolders& folders, const LangText& texts, MessageSink& messages, const QIcon& icon,
            QWidget* parent = nullptr);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFiles(const HelpFolders& folders, const LangText& texts, MessageSink& messages);
    void fitTextToWindow();
    void showNote(const QString& pattern);

    WindowTexts texts_;  // the title and the note
    QStringList noteArguments_;  // the file and the folders; empty: the tool's text was found
    QLabel* note_ = nullptr;  // hidden unless the tool's documentation is missing
    QPlainTextEdit* textBox_ = nullptr;
    bool sizedForFrame_ = false;
};

}  // namespace tintwell
