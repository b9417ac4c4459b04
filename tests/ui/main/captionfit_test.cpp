// Every caption of every window, in the built-in texts and in each shipped
// language, is whole on screen in the program's own font: a one-line caption
// within its control's width, a wrapped one within its height, and none of
// them under a neighbour or across the edge of the frame or page it sits in.

#include "casename.h"
#include "core/programinfo.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"
#include "mainwindowtest.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/wrappingbutton.h"
#include "ui/common/classicfont.h"
#include "ui/common/listingfiledialog.h"
#include "ui/output/tooloutputwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextLayout>
#include <QtMath>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tintwell::test {
namespace {

QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// A caption as shown: "&&" is one "&", a single "&" only underlines.
QString shownText(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// A caption laid out in `room` as the control draws it: the line boxes, and
// the pixels the letters really cover, which can lie inside the line box
// (most fonts leave room above and below) or outside it.
struct TextLayout {
    int widestLine = 0;
    QRect ink;
};

TextLayout layOut(const QFont& font, const QRect& room, Qt::Alignment alignment, bool wrap, const QString& caption)
{
    const QString text = shownText(caption);
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    // Lines are stacked as Qt's own text drawing stacks them: each line's
    // height plus the font's leading between lines.
    layout.beginLayout();
    qreal height = -metrics.leading();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A caption that does not wrap keeps to one line however long.
        line.setLineWidth(wrap ? room.width() : 1e6);
        height += metrics.leading();
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    int top = room.top();
    if (alignment & Qt::AlignVCenter)
        top += (room.height() - qCeil(height)) / 2;
    else if (alignment & Qt::AlignBottom)
        top += room.height() - qCeil(height);
    TextLayout result;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int width = qCeil(line.naturalTextWidth());
        result.widestLine = qMax(result.widestLine, width);
        int left = room.left();
        if (alignment & Qt::AlignHCenter)
            left += (room.width() - width) / 2;
        else if (alignment & Qt::AlignRight)
            left += room.width() - width;
        const QString lineText = text.mid(line.textStart(), line.textLength()).trimmed();
        const QRect letters = metrics.tightBoundingRect(lineText);
        const int baseline = top + qRound(line.y() + line.ascent());
        result.ink |= letters.translated(left, baseline);
    }
    return result;
}

// Where a control's caption is drawn, in the control's own coordinates, and
// what is wrong with its fit.
struct Caption {
    QRect ink;
    QStringList problems;
};

// The caption must be as wide as its room at most, and its letters must lie
// within `bounds`, the part of the control that is drawn.
Caption fitIn(const TextLayout& text, const QRect& room, const QRect& bounds, const char* what)
{
    Caption caption{text.ink, {}};
    if (text.widestLine > room.width())
        caption.problems << QStringLiteral("%1 is %2 px wide, has %3").arg(QLatin1String(what)).arg(text.widestLine).arg(room.width());
    if (text.ink.top() < bounds.top() || text.ink.bottom() > bounds.bottom())
        caption.problems << QStringLiteral("%1 covers rows %2 to %3, the control shows %4 to %5")
                                .arg(QLatin1String(what))
                                .arg(text.ink.top())
                                .arg(text.ink.bottom())
                                .arg(bounds.top())
                                .arg(bounds.bottom());
    return caption;
}

QStyleOptionButton buttonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    return option;
}

// A push button draws its caption centred inside its bevel, the contents
// rectangle its style gives; what runs past it is cut off or covers the
// bevel.
Caption pushButtonCaption(QPushButton* button)
{
    const QStyleOptionButton option = buttonOption(button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return fitIn(layOut(button->font(), contents, Qt::AlignCenter, false, button->text()), contents, contents,
                 "caption");
}

// A check box or option button: its box, then the caption, on one line or,
// for the wrapping kind, on as many as the control's height holds. The box
// must show whole as well.
Caption checkableCaption(QAbstractButton* button, bool checkBox, bool wraps)
{
    const QStyleOptionButton option = buttonOption(button);
    QStyle* style = button->style();
    QRect room;
    const QRect indicator = style->subElementRect(
        checkBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    if (wraps) {
        const int spacing = style->pixelMetric(
            checkBox ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, button);
        const int textLeft = indicator.right() + 1 + spacing;
        room = QRect(textLeft, 0, button->width() - textLeft, button->height());
    } else {
        room = style->subElementRect(checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                     &option, button);
    }
    Caption caption = fitIn(layOut(button->font(), room, Qt::AlignLeft | Qt::AlignVCenter, wraps, button->text()),
                            room, button->rect(), wraps ? "wrapped caption" : "one-line caption");
    const QSize box(style->pixelMetric(checkBox ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                       &option, button),
                    style->pixelMetric(checkBox ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight,
                                       &option, button));
    if (box.height() > button->height())
        caption.problems << QStringLiteral("its box is %1 px high, the control %2").arg(box.height()).arg(button->height());
    caption.ink |= indicator;
    return caption;
}

Caption labelCaption(QLabel* label)
{
    const QRect room = label->contentsRect();
    return fitIn(layOut(label->font(), room, label->alignment(), label->wordWrap(), label->text()), room, room,
                 label->wordWrap() ? "wrapped caption" : "one-line caption");
}

QStyleOptionGroupBox groupBoxOption(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

// A frame's title: it starts where the style puts it and must end inside
// the frame.
Caption groupBoxCaption(QGroupBox* box)
{
    const QStyleOptionGroupBox option = groupBoxOption(box);
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QRect room(label.left(), label.top(), box->width() - label.left(), label.height());
    return fitIn(layOut(box->font(), room, Qt::AlignLeft | Qt::AlignVCenter, false, box->title()), room, box->rect(),
                 "frame title");
}

// The room inside a frame below its title, where its controls belong.
QRect innerRect(const QWidget* parent)
{
    if (const auto* box = qobject_cast<const QGroupBox*>(parent)) {
        const QStyleOptionGroupBox option = groupBoxOption(box);
        return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
    }
    return parent->rect();
}

std::optional<Caption> captionOf(QWidget* widget)
{
    if (auto* push = qobject_cast<QPushButton*>(widget))
        return push->text().isEmpty() ? std::nullopt : std::optional(pushButtonCaption(push));
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return checkableCaption(box, true, dynamic_cast<WrappingCheckBox*>(widget) != nullptr);
    if (auto* option = qobject_cast<QRadioButton*>(widget))
        return checkableCaption(option, false, dynamic_cast<WrappingRadioButton*>(widget) != nullptr);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label with a border shows what the program fills in (a path),
        // not a caption; a picture has no text.
        if (label->frameShape() != QFrame::NoFrame || label->text().isEmpty())
            return std::nullopt;
        return labelCaption(label);
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title().isEmpty() ? std::nullopt : std::optional(groupBoxCaption(box));
    return std::nullopt;
}

// What a caption must stay clear of: another caption's letters, or the
// whole of any other control (a frame counts whole, so nothing crosses its
// edge). A tab control is a surface that controls may sit on, as the Exit
// button does; only its strip of page captions is in the way.
QRect obstacleOf(QWidget* widget, const std::optional<Caption>& caption)
{
    if (caption && !qobject_cast<QGroupBox*>(widget))
        return caption->ink.translated(widget->pos());
    if (auto* tabs = qobject_cast<QTabWidget*>(widget))
        return tabs->tabBar()->geometry().translated(widget->pos());
    return widget->geometry();
}

// Every problem with the captions shown now in `window`, one line each,
// naming the window and the control.
QStringList captionProblems(QWidget* window)
{
    QStringList problems;
    const QString windowName = nameOf(window);
    std::vector<QWidget*> shown;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() == window && widget->isVisible())
            shown.push_back(widget);
    }
    for (QWidget* widget : shown) {
        const std::optional<Caption> caption = captionOf(widget);
        if (!caption)
            continue;
        const QString label = windowName + QLatin1Char('/') + nameOf(widget);
        for (const QString& problem : caption->problems)
            problems << label + QStringLiteral(": ") + problem;

        QWidget* parent = widget->parentWidget();
        const QRect ink = caption->ink.translated(widget->pos());
        const QRect inside = innerRect(parent);
        if (!inside.contains(ink)) {
            problems << label + QStringLiteral(": caption crosses the edge of %1 (letters %2,%3 to %4,%5; inside %6,%7 to %8,%9)")
                                    .arg(nameOf(parent))
                                    .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                                    .arg(inside.left()).arg(inside.top()).arg(inside.right()).arg(inside.bottom());
        }
        for (QWidget* sibling : shown) {
            if (sibling == widget || sibling->parentWidget() != parent)
                continue;
            if (ink.intersects(obstacleOf(sibling, captionOf(sibling))))
                problems << label + QStringLiteral(": caption runs under ") + nameOf(sibling);
        }
    }
    return problems;
}

// The captions of every page of every tab control in `window`, and of its
// tab bars: the page captions must fit side by side.
QStringList everyPageProblems(QWidget* window)
{
    QStringList problems;
    const auto tabControls = window->findChildren<TabControl*>();
    if (tabControls.isEmpty())
        return captionProblems(window);
    for (TabControl* tabs : tabControls) {
        if (tabs->window() != window)
            continue;
        const int before = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            for (const QString& problem : captionProblems(window)) {
                if (!problems.contains(problem))
                    problems << problem;
            }
        }
        tabs->setCurrentIndex(before);
        const QTabBar* bar = tabs->tabBar();
        // Every caption whole, side by side; the strip would scroll or cut
        // them short when they need more than the tab control is wide.
        int width = 0;
        for (int page = 0; page < bar->count(); ++page)
            width += bar->tabRect(page).width();
        if (width > tabs->width())
            problems << nameOf(window) + QLatin1Char('/') + nameOf(tabs) +
                            QStringLiteral(": page captions need %1 px, have %2").arg(width).arg(tabs->width());
    }
    return problems;
}

// The main window on a chosen file (so both pages can be shown), then the
// switches dialog, the About window, the tool output window and the open
// dialog, each in the program's font.
class CaptionFit : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Under Wine the Windows build measures its fonts with other metrics:
        // the 8-point font's lines are 17.3 px apart where Linux has 15 (and
        // Windows' own dialog font 13), so every two-line caption comes out
        // taller than the rectangles the windows keep. The Linux run checks
        // the layout; this one would only measure Wine's font set-up.
        if (runningUnderWine())
            GTEST_SKIP() << "caption fit is measured in the Linux run; Wine's font metrics differ";
        savedFont_ = QApplication::font();
        // As the program starts: its look first, then a theme may set its
        // own font once the event loop runs.
        useClassicDialogFont(*qApp);
        env.picker.answers.push_back({DialogResult::Picked, path(QStringLiteral("pics/tree.bmp")), {}});
    }
    void TearDown() override
    {
        window.reset();
        stopKeepingProgramFont(*qApp);
        QApplication::setFont(savedFont_);
    }

    // The tool is not found, so that both pages' notes show and are
    // measured with the rest.
    void openIn(const QString& language)
    {
        language_ = language;
        store(settingkeys::language, language);
        store(settingkeys::brightPath, path(QStringLiteral("nowhere")));
        start();
        click("cmdSource");
    }

    template <typename Check>
    void withDialog(const char* opener, const char* name, Check check)
    {
        if (QString::fromLatin1(opener).startsWith(QLatin1String("mnu")))
            menuItem(opener)->trigger();
        else
            click(opener);
        auto* dialog = window->findChild<QDialog*>(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr) << name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        check(dialog);
        dialog->close();
    }

    // The tool output window opens by itself on a run; here it is shown
    // without one, which leaves its captions as they are.
    template <typename Check>
    void withToolOutput(Check check)
    {
        QWidget* output = window->toolOutput();
        ASSERT_NE(output, nullptr);
        output->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(output));
        check(output);
        output->close();
    }

    // The file dialog the program shows on Linux, as Browse and Save
    // output... open it, in the window's language.
    template <typename Check>
    void withFileDialog(Check check)
    {
        ListingFileDialog dialog(window.get());
        dialog.setObjectName(QStringLiteral("ListingFileDialog"));
        LangText texts;
        if (loadLanguage(env.folder(), language_, texts).apply)
            dialog.applyLanguage(texts);
        dialog.setup(QStringLiteral("Source for single file"), path(QStringLiteral("pics")),
                     QStringLiteral("Bitmap (*.bmp)|*.bmp|Targa (*.tga)|*.tga"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        check(&dialog);
        dialog.setupSave(QStringLiteral("Save output"), path(QStringLiteral("out/output.txt")),
                         [](const QString&) { return Answer::Yes; });
        check(&dialog);
    }

    // Runs `check` on the window of that object name, opened as a user
    // would open it.
    template <typename Check>
    void withWindow(const char* name, Check check)
    {
        const QLatin1String which(name);
        if (which == QLatin1String("frmMain"))
            check(window.get());
        else if (which == QLatin1String("frmSwitches"))
            withDialog("cmdSwitches", name, check);
        else if (which == QLatin1String("frmAbout"))
            withDialog("mnuAbout", name, check);
        else if (which == QLatin1String("frmToolOutput"))
            withToolOutput(check);
        else if (which == QLatin1String("ListingFileDialog"))
            withFileDialog(check);
        else
            FAIL() << "no window " << name;
    }

    QStringList problemsOfEveryWindow()
    {
        QStringList problems;
        for (const char* name : {"frmMain", "frmSwitches", "frmAbout", "frmToolOutput", "ListingFileDialog"})
            withWindow(name, [&](QWidget* shown) { problems << everyPageProblems(shown); });
        return problems;
    }

private:
    QFont savedFont_;
    QString language_;
};

class CaptionFitInLanguage : public CaptionFit, public ::testing::WithParamInterface<std::string> {};

// The built-in texts, then every language the program ships, as its list
// names them.
std::vector<std::string> builtInAndShippedLanguages()
{
    std::vector<std::string> languages{"BuiltIn"};
    for (const QString& name : listLanguages(QStringLiteral(TINTWELL_DATA_DIR)))
        languages.push_back(name.toStdString());
    return languages;
}

TEST_P(CaptionFitInLanguage, EveryCaptionIsWhole)
{
    const QString language = QString::fromStdString(GetParam());
    const bool builtIn = language == QLatin1String("BuiltIn");  // no such file: the texts stay built in
    openIn(language);
    EXPECT_EQ(env.messages.messages.size(), builtIn ? 1U : 0U) << "the language should load, or fail for BuiltIn";
    const QStringList problems = problemsOfEveryWindow();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(CaptionFit, CaptionFitInLanguage, ::testing::ValuesIn(builtInAndShippedLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Go! is drawn bigger and bold in the program's own families, so that it
// falls back to the same sans serif as every other caption.
TEST_F(CaptionFit, GoIsTheProgramsFontBiggerAndBold)
{
    openIn(QStringLiteral("English"));
    auto* go = window->findChild<QPushButton*>(QStringLiteral("cmdReduce"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->font().families(), QApplication::font().families());
    EXPECT_EQ(QFontInfo(go->font()).family(), QFontInfo(QApplication::font()).family());
    EXPECT_EQ(go->font().pointSize(), 12);
    EXPECT_TRUE(go->font().bold());
}

// Records the application font each time it changes.
class FontChanges final : public QObject {
public:
    FontChanges() { qApp->installEventFilter(this); }
    QList<QFont> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange)
            seen << QApplication::font();
        return false;
    }
};

// Under a desktop theme that sets a font of its own, such as qt6ct with a
// 10-point DejaVu Sans, every control still gets the program's font, so the
// fixed layout stays whole. The pass under qt6ct names the theme's font in
// TINTWELL_THEME_FONT ("DejaVu Sans,10") and runs this test first in its
// process: qt6ct applies its font once the event loop runs, after the
// program has set its own, as it does when the program starts.
TEST_F(CaptionFit, TheProgramsFontWinsOverADesktopThemesFont)
{
    const QString themeFont = qEnvironmentVariable("TINTWELL_THEME_FONT");
    if (themeFont.isEmpty())
        GTEST_SKIP() << "runs in the pass under qt6ct (ctest -R Qt6ct)";
    const QFont start = test::fontAtStart();
    ASSERT_EQ(QStringLiteral("%1,%2").arg(start.family()).arg(start.pointSize()), themeFont)
        << "the theme's font was not in force: is qt6ct installed?";

    FontChanges changes;
    openIn(QStringLiteral("German"));
    QTest::qWait(50);
    ASSERT_FALSE(changes.seen.isEmpty()) << "the theme did not set its font after the program's";
    EXPECT_EQ(changes.seen.front().family(), start.family()) << "the first change was not the theme's";

    const QFontInfo programFont(QApplication::font());
    EXPECT_EQ(programFont.family(), QStringLiteral(TINTWELL_FONT_FAMILY));
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 8.25);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        EXPECT_EQ(QFontInfo(control->font()).family(), programFont.family())
            << control->objectName().toStdString() << " " << control->metaObject()->className();
    }
    const QStringList problems = problemsOfEveryWindow();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A caption made longer than its control is found, for each kind of control
// and each way a caption can fail to fit.
struct LongerCaption {
    const char* name;
    const char* window;   // where the control is
    const char* control;  // its object name
    const char* text;     // the longer caption
    const char* expected; // the start of the problem reported
};

void PrintTo(const LongerCaption& c, std::ostream* out) { *out << c.name; }

const LongerCaption longerCaptions[] = {
    {"ButtonTooNarrow", "frmMain", "cmdSource", "Durchsuchen...", "frmMain/cmdSource: caption is"},
    {"OneLineCheckBoxTooNarrow", "frmMain", "chkOverw", "Dateien ohne Rückfrage überschreiben",
     "frmMain/chkOverw: one-line caption is"},
    {"WrappedCheckBoxTooLow", "frmMain", "chkName",
     "Originalnamen der Eingabedateien verwenden, wenn die Ergebnisse an einem anderen Ort gespeichert werden",
     "frmMain/chkName: wrapped caption covers rows"},
    {"WrappedLabelTooLow", "frmMain", "lblStart", "Namen der Eingabedateien beginnen mit (leer lassen für alle)",
     "frmMain/lblStart: wrapped caption covers rows"},
    {"LabelAcrossTheFrameEdge", "frmMain", "lblNewName", "Name der neuen (einzelnen) Datei, ohne Ordner und Endung",
     "frmMain/lblNewName: caption crosses the edge of frameDestination"},
    {"CheckBoxUnderItsValueBox", "frmSwitches", "chkColors",
     "Zielanzahl der Farben, auf die das Bild beim Quantisieren verringert werden soll (1-256)", "frmSwitches/chkColors: caption runs under txtColors"},
    {"FrameTitleTooWide", "frmMain", "frameSourceS",
     "Quelle für eine einzelne Datei, die mit Durchsuchen ausgewählt wird, bevor Weiter gedrückt wird, mit sehr viel Text",
     "frmMain/frameSourceS: frame title is"},
    {"LabelUnderItsNeighbour", "frmToolOutput", "lblRuns", "Läufe des Werkzeugs seit dem Start von Tintwell",
     "frmToolOutput/lblRuns: caption runs under lblCommand"},
    {"ToolOutputButtonTooNarrow", "frmToolOutput", "cmdStop", "Laufenden Vorgang &abbrechen",
     "frmToolOutput/cmdStop: caption is"},
    {"PageCaptionsTooWide", "frmSwitches", "SSTab1#0", "Allgemeine Optionen für jede Umwandlung mit Bright und allen seinen Schaltern",
     "frmSwitches/SSTab1: page captions need"},
};

class CaptionFitFindsLongerCaption : public CaptionFit, public ::testing::WithParamInterface<LongerCaption> {};

TEST_P(CaptionFitFindsLongerCaption, AndNamesTheControl)
{
    const LongerCaption& c = GetParam();
    openIn(QStringLiteral("English"));
    const QString expected = QString::fromUtf8(c.expected);
    auto lengthen = [&](QWidget* owner) {
        QString object = QString::fromLatin1(c.control);
        const auto problemsOf = [&] { return everyPageProblems(owner); };
        const QStringList before = problemsOf();
        EXPECT_TRUE(before.filter(expected).isEmpty()) << before.join(QLatin1Char('\n')).toStdString();
        if (object.contains(QLatin1Char('#'))) {
            auto* tabs = owner->findChild<TabControl*>(object.section(QLatin1Char('#'), 0, 0));
            ASSERT_NE(tabs, nullptr);
            tabs->setTabText(object.section(QLatin1Char('#'), 1).toInt(), QString::fromUtf8(c.text));
        } else if (auto* box = owner->findChild<QGroupBox*>(object)) {
            box->setTitle(QString::fromUtf8(c.text));
        } else if (auto* label = owner->findChild<QLabel*>(object)) {
            label->setText(QString::fromUtf8(c.text));
            if (!label->wordWrap())
                label->adjustSize();  // as the window sizes these labels to their text
        } else if (auto* button = owner->findChild<QAbstractButton*>(object)) {
            button->setText(QString::fromUtf8(c.text));
        } else {
            FAIL() << "no control " << c.control;
        }
        const QStringList after = problemsOf();
        EXPECT_FALSE(after.filter(expected).isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
    };
    withWindow(c.window, lengthen);
}

INSTANTIATE_TEST_SUITE_P(CaptionFit, CaptionFitFindsLongerCaption, ::testing::ValuesIn(longerCaptions),
                         CaseName());

}  // namespace
}  // namespace tintwell::test
