#include "ui/help/helpwindow.h"

#include "ui/common/classicfont.h"
#include "ui/common/twips.h"
#include "ui/help/helpfiles.h"
#include "lang/loadlanguage.h"
#include "ui/common/outersize.h"

#include <QDir>
#include <QFont>
#include <QLabel>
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

struct Report {
    MessageLevel level;
    QString text;
};

// The note shown instead of the tool's documentation: %1 the file, %2 the
// user's folder, %3 the program's.
constexpr char builtInToolDocumentMissing[] =
    "Bright's own documentation, %1, is not here. To read it below these notes, copy it into your own folder %2 "
    "(Tintwell reads it from there too) or into the program folder %3.";

}  // namespace

HelpWindow::HelpWindow(const HelpFolders& folders, const LangText& texts, MessageSink& messages, const QIcon& icon,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    const QString title = productName() + QStringLiteral(" - How to use?");
    setWindowTitle(title);
    texts_.addTitle([this](const QString& text) { setWindowTitle(text); }, title, {langentry::howToUseItem});
    setWindowIcon(icon);
    setSizeGripEnabled(false);

    // Plain text that can be selected, so a folder's name can be copied.
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblHelpNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    note_->setMargin(6);
    note_->hide();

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

    texts_.add([this](const QString& pattern) { showNote(pattern); }, QString::fromUtf8(builtInToolDocumentMissing),
               {langentry::helpToolDocumentMissing});
    showFiles(folders, texts, messages);
}

void HelpWindow::showNote(const QString& pattern)
{
    if (noteArguments_.isEmpty())
        return;
    // One pass over the pattern, so a folder whose name holds "%2" stays as
    // it is.
    note_->setText(pattern.arg(noteArguments_[0], noteArguments_[1], noteArguments_[2]));
    fitTextToWindow();
}

void HelpWindow::showFiles(const HelpFolders& folders, const LangText& texts, MessageSink& messages)
{
    QString text;
    std::optional<Report> latestFailure;
    const auto append = [&](const QString& name, const HelpFileRead& read) {
        const ShownHelpText shown = shownHelpText(read.text);
        text += shown.text;
        if (read.cut || shown.cut) {
            // Said where the text stops, so a cut file is not taken for a
            // whole one.
            if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
                text += u'\n';
            text += QStringLiteral("[%1 goes on beyond this point: the help window shows at most the first "
                                   "%2 MiB or %3 lines of a file.]\n")
                        .arg(name)
                        .arg(helpFileReadLimit / (1024 * 1024))
                        .arg(QLocale(QLocale::English).toString(maxShownHelpLines));
        }
    };
    const auto path = [](const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; };

    // The program's notes: the language's own where it ships them, else the
    // English ones. Missing notes are an installation fault, reported as
    // any other failure.
    HelpFileRead notes{HelpFileRead::Outcome::NotFound, {}, {}, false};
    QString notesName;
    if (isPlainLanguageName(folders.language)) {
        notesName = helpFileName(folders.language);
        notes = readHelpFile(path(folders.dataFolder, notesName));
    }
    if (notes.outcome == HelpFileRead::Outcome::NotFound) {
        notesName = QStringLiteral("help.txt");
        notes = readHelpFile(path(folders.dataFolder, notesName));
    }
    if (notes.outcome == HelpFileRead::Outcome::Read)
        append(notesName, notes);
    else
        latestFailure = Report{MessageLevel::Error, notes.description};

    // The tool's documentation, from the program folder or the user's own.
    const QString toolName = QString::fromLatin1(toolDocumentName);
    QStringList toolFolders{folders.dataFolder};
    if (!folders.userFolder.isEmpty())
        toolFolders << folders.userFolder;
    bool toolFound = false;
    for (const QString& folder : toolFolders) {
        const HelpFileRead read = readHelpFile(path(folder, toolName));
        if (read.outcome == HelpFileRead::Outcome::NotFound)
            continue;
        toolFound = true;
        if (read.outcome == HelpFileRead::Outcome::Read)
            append(toolName, read);
        else
            latestFailure = Report{MessageLevel::Error, read.description};
        break;
    }
    if (!toolFound) {
        const QString userFolder = folders.userFolder.isEmpty() ? folders.dataFolder : folders.userFolder;
        noteArguments_ = {toolName, QDir::toNativeSeparators(userFolder), QDir::toNativeSeparators(folders.dataFolder)};
        showNote(languageText(texts, langentry::helpToolDocumentMissing, builtInToolDocumentMissing));
        note_->show();
    }
    // One box at most: when both files fail, the later failure is the one told.
    if (latestFailure)
        messages.show(latestFailure->level, defaultMessageTitle(), latestFailure->text);
    textBox_->setPlainText(text);
    fitTextToWindow();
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
    // The text box fills the inside of the window at every size, below the
    // note when there is one. Qt gives the inside already: taking a frame
    // and a title bar off it again left a grey strip.
    int top = 0;
    if (note_ && !note_->isHidden()) {
        top = note_->heightForWidth(width());
        note_->setGeometry(0, 0, width(), top);
    }
    textBox_->setGeometry(0, top, width(), qMax(0, height() - top));
}

}  // namespace tintwell
