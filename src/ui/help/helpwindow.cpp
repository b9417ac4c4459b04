#include "ui/help/helpwindow.h"

#include "ui/common/classicfont.h"
#include "ui/common/twips.h"
#include "ui/help/helpfiles.h"
#include "ui/common/outersize.h"

#include <QFont>
#include <QLocale>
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

HelpWindow::HelpWindow(const QString& programFolder, const LangText& texts, MessageSink& messages, const QIcon& icon,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    const QString title = productName() + QStringLiteral(" - How to use?");
    setWindowTitle(title);
    texts_.addTitle([this](const QString& text) { setWindowTitle(text); }, title, {5});
    setWindowIcon(icon);
    setSizeGripEnabled(false);

    textBox_ = new QPlainTextEdit(this);
    textBox_->setObjectName(QStringLiteral("txtHelp"));
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Read, not edited; the keyboard still moves a cursor through it, so
    // that it can be read and selected without a mouse.
    textBox_->setReadOnly(true);
    textBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Wrap at blanks, and inside a run without blanks only when it is wider
    // than the box. That costs time that grows with the square of a line's
    // length, which is why no line reaches the box longer than
    // maxShownHelpLineLength.
    textBox_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The program's families at 12 points.
    QFont font = classicDialogFont(textBox_->font());
    font.setPointSize(12);
    textBox_->setFont(font);
    textBox_->move(0, 0);

    // The native window is made now so that the platform's frame is known and
    // the outer size can be met before the window first shows.
    winId();
    resize(clientSizeForOuter(this, twipsSize(openingWidth, openingHeight)));

    showFiles(programFolder, texts, messages);
}

void HelpWindow::showFiles(const QString& programFolder, const LangText& texts, MessageSink& messages)
{
    QString text;
    std::optional<Report> latestFailure;
    for (const HelpSource& source : helpSources) {
        const QString name = QString::fromLatin1(source.fileName);
        const HelpFileRead read = readHelpFile(programFolder + QLatin1Char('/') + name);
        switch (read.outcome) {
        case HelpFileRead::Outcome::Read: {
            const ShownHelpText shown = shownHelpText(read.text);
            text += shown.text;
            if (read.cut || shown.cut) {
                // Said where the text stops, so a cut file is not taken for
                // a whole one.
                if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
                    text += u'\n';
                text += QStringLiteral("[%1 goes on beyond this point: the help window shows at most the first "
                                       "%2 MiB or %3 lines of a file.]\n")
                            .arg(name)
                            .arg(helpFileReadLimit / (1024 * 1024))
                            .arg(QLocale(QLocale::English).toString(maxShownHelpLines));
            }
            break;
        }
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

void HelpWindow::showEvent(QShowEvent* event)
{
    // Some platforms only know the frame once the window is on screen.
    if (!sizedForFrame_) {
        sizedForFrame_ = true;
        resize(clientSizeForOuter(this, twipsSize(openingWidth, openingHeight)));
    }
    QDialog::showEvent(event);
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitTextToWindow();
}

void HelpWindow::fitTextToWindow()
{
    // The text box fills the inside of the window at every size. Qt gives
    // the inside already: taking a frame and a title bar off it again left a
    // grey strip.
    textBox_->setGeometry(rect());
}

}  // namespace tintwell
