#include "ui/help/frmHelp.h"

#include "ui/common/twips.h"
#include "ui/help/helpfiles.h"
#include "ui/common/outersize.h"

#include <QFont>
#include <QKeyEvent>
#include <QIcon>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextOption>

#include <optional>

namespace tintwell {

namespace {

constexpr int openingWidth = 7860;
constexpr int openingHeight = 6735;
// The text box leaves this much of the window's outer size free.
constexpr int textWidthAllowance = 165;
constexpr int textHeightAllowance = 600;

// The files in the order their texts are joined, and how a missing one is
// reported: the tool's documentation is a separate download, so its absence
// gets the language's friendly not-found text; our own file missing is an
// installation fault and reports its description like any other failure.
struct HelpSource {
    const char* fileName;
    bool notFoundInLanguageText;
};
constexpr HelpSource helpSources[] = {
    {"help.txt", false},
    {"Bright183Public.txt", true},
};

struct Report {
    MessageLevel level;
    QString text;
};

}  // namespace

frmHelp::frmHelp(const QString& programFolder, const LangText& texts, MessageSink& messages, const QIcon& icon,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    const QString title = productName() + QStringLiteral(" - How to use?");
    setWindowTitle(title);
    texts_.add([this](const QString& text) { setWindowTitle(text); }, title, {5});
    setWindowIcon(icon);
    setSizeGripEnabled(false);

    textBox_ = new QPlainTextEdit(this);
    textBox_->setObjectName(QStringLiteral("txtHelp"));
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrap at blanks only: breaking a long run without blanks anywhere costs
    // time that grows with the square of its length, and a binary or
    // minified file would freeze the window for minutes.
    textBox_->setWordWrapMode(QTextOption::WordWrap);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(12);
    textBox_->setFont(font);
    textBox_->move(0, 0);

    // The native window is made now so that the platform's frame is known and
    // the outer size can be met before the window first shows.
    winId();
    resize(clientSizeForOuter(this, twipsSize(openingWidth, openingHeight)));

    showFiles(programFolder, texts, messages);
}

void frmHelp::showFiles(const QString& programFolder, const LangText& texts, MessageSink& messages)
{
    QString text;
    std::optional<Report> latestFailure;
    for (const HelpSource& source : helpSources) {
        const QString name = QString::fromLatin1(source.fileName);
        const HelpFileRead read = readHelpFile(programFolder + QLatin1Char('/') + name);
        switch (read.outcome) {
        case HelpFileRead::Outcome::Read:
            text += read.text;
            break;
        case HelpFileRead::Outcome::NotFound:
            if (source.notFoundInLanguageText)
                latestFailure = Report{MessageLevel::Warning,
                                       texts.entry(langentry::fileNotFound) + QStringLiteral(": ") + name};
            else
                latestFailure = Report{MessageLevel::Error, read.description};
            break;
        case HelpFileRead::Outcome::Unreadable:
            latestFailure = Report{MessageLevel::Error, read.description};
            break;
        }
    }
    // One box at most: when both files fail, the later failure is the one told.
    if (latestFailure)
        messages.show(latestFailure->level, defaultMessageTitle(), latestFailure->text);
    textBox_->setPlainText(text);
}

void frmHelp::showEvent(QShowEvent* event)
{
    // Some platforms only know the frame once the window is on screen.
    if (!sizedForFrame_) {
        sizedForFrame_ = true;
        resize(clientSizeForOuter(this, twipsSize(openingWidth, openingHeight)));
    }
    QDialog::showEvent(event);
}

void frmHelp::keyPressEvent(QKeyEvent* event)
{
    // The window closes through its title-bar button only; Escape would
    // otherwise close it as it does any dialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitTextToWindow();
}

void frmHelp::fitTextToWindow()
{
    // A window made smaller than the allowance leaves that side of the text
    // box as it was.
    const QSize outer = outerSize(this);
    const int width = outer.width() - twips(textWidthAllowance);
    const int height = outer.height() - twips(textHeightAllowance);
    textBox_->resize(width >= 0 ? width : textBox_->width(), height >= 0 ? height : textBox_->height());
}

}  // namespace tintwell
