#pragma once

#include "core/langtext.h"
#include "core/messagesink.h"
#include "ui/common/windowtexts.h"

#include <QDialog>

class QIcon;
class QPlainTextEdit;

namespace tintwell {

// The help window: the program's usage notes (help.txt) followed by the
// conversion tool's own documentation (Bright183Public.txt), both read from the
// program folder each time the window is made.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the two files, reports a failure through `messages` (the not-found
    // text of the tool's documentation comes from `texts`) and shows whatever
    // was read.
    HelpWindow(const QString& programFolder, const LangText& texts, MessageSink& messages, const QIcon& icon,
            QWidget* parent = nullptr);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFiles(const QString& programFolder, const LangText& texts, MessageSink& messages);
    void fitTextToWindow();

    WindowTexts texts_;  // the title only
    QPlainTextEdit* textBox_ = nullptr;
    bool sizedForFrame_ = false;
};

}  // namespace tintwell
