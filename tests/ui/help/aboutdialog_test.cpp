#include "core/langtext.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"
#include "ui/help/aboutdialog.h"

#include "ui/common/twips.h"

#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace tintwell {
namespace {

// A picture of 32 by 32 pixels, the size Image1 is expected to show unscaled.
QIcon redIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    return QIcon(picture);
}

// Finds a descendant by both object name and type, so a control of the right name but another
// class counts as not found. The check is an EXPECT because an ASSERT cannot be used in a function
// that returns a value.
template <typename T>
T* control(AboutDialog& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(AboutDialog, ShowsNameVersionAndNoticesAsPlainText)
{
    AboutDialog window(redIcon());
    EXPECT_EQ(window.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("About Tintwell"));
    EXPECT_EQ(control<QLabel>(window, "Label1")->text(), QStringLiteral("Tintwell"));
    EXPECT_EQ(control<QLabel>(window, "lblVersion")->text(), QStringLiteral("Version " TINTWELL_VERSION));
    EXPECT_EQ(control<QLabel>(window, "Label6")->text(), QStringLiteral("Multilingual release"));
    // The tool's author is not named (nobody made one up), and the notice
    // says who wrote Tintwell and under which licence. The credit names the
    // translations it is given, and none when there are none.
    EXPECT_EQ(control<QLabel>(window, "Label2")->text(), QStringLiteral("Launcher for the Bright palette conversion tool"));
    EXPECT_EQ(control<QLabel>(window, "Label5")->text(), QString());
    window.setTranslations({QStringLiteral("Deutsch"), QStringLiteral("Suomi")});
    EXPECT_EQ(control<QLabel>(window, "Label5")->text(),
              QStringLiteral("Translations by the Tintwell contributors: Deutsch, Suomi"));
    const QString notice = control<QLabel>(window, "Label4")->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("the Tintwell contributors"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("MIT licence"))) << notice.toStdString();
    EXPECT_TRUE(control<QLabel>(window, "Label3")->text().startsWith(QStringLiteral("Bright is a separate program")));
    EXPECT_EQ(control<QPushButton>(window, "cmdOk")->text(), QStringLiteral("&OK"));

    for (const char* name : {"Label1", "lblVersion", "Label6", "Label2", "Label5", "Label4", "Label3"}) {
        QLabel* label = control<QLabel>(window, name);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        EXPECT_FALSE(label->autoFillBackground()) << name;
    }

    const QLabel* title = control<QLabel>(window, "Label1");
    EXPECT_EQ(title->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), 15.75);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    for (const char* name : {"lblVersion", "Label6"}) {
        EXPECT_DOUBLE_EQ(control<QLabel>(window, name)->font().pointSizeF(), 9.75) << name;
        EXPECT_TRUE(control<QLabel>(window, name)->font().bold()) << name;
    }
    EXPECT_DOUBLE_EQ(control<QLabel>(window, "Label2")->font().pointSizeF(), 9.75);
    EXPECT_FALSE(control<QLabel>(window, "Label2")->font().bold());
}

// The notice names the licence file this copy came with: the package's
// copyright file by its path, the zip's LICENSE.txt by its name; each
// wording fits its box.
TEST(AboutDialog, NoticeNamesTheLicenceThatCameWithTheProgram)
{
    // The path handed to the window, and the words the notice must end with. An empty path gives
    // the general wording.
    struct Case {
        QString licenceFile;
        QString named;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("see the LICENSE file that comes with it.")},
        {QStringLiteral("/usr/share/doc/tintwell/copyright"), QStringLiteral("see /usr/share/doc/tintwell/copyright.")},
        {QStringLiteral("/usr/local/share/doc/tintwell/copyright"),
         QStringLiteral("see /usr/local/share/doc/tintwell/copyright.")},
        {QDir::toNativeSeparators(QStringLiteral("C:/Users/ana/Downloads/Tintwell-2.2.1-windows-x64/LICENSE.txt")),
         QStringLiteral("see the file LICENSE.txt in its folder.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.licenceFile.toStdString());
        AboutDialog window(redIcon(), c.licenceFile);
        window.show();
        const QLabel* notice = control<QLabel>(window, "Label4");
        EXPECT_TRUE(notice->text().endsWith(c.named)) << notice->text().toStdString();
        // The height the wrapped text needs at the box's width must not exceed the box, or the
        // last line would be cut off.
        EXPECT_LE(notice->heightForWidth(notice->width()), notice->height());
        // A long path may have no point to wrap at, so the widest unbreakable piece is checked
        // against the box as well.
        EXPECT_LE(notice->minimumSizeHint().width(), notice->width());
    }
}

// How far a title taller than its classic room (the 360 twips down to the
// version line) moves what lies below it: nothing where the font fits, a
// pixel under Wine, whose Arial has more leading.
int titleExtra(AboutDialog& window)
{
    return std::max(0, control<QLabel>(window, "Label1")->sizeHint().height() - (twips(600) - twips(240)));
}

TEST(AboutDialog, ControlsSitAtTheirPlaces)
{
    AboutDialog window(redIcon());
    window.setTranslations({QStringLiteral("Deutsch"), QStringLiteral("Suomi")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Place {
        const char* name;
        int left, top, width, height;  // twips; width 0: sized to its text
    };
    const Place places[] = {
        {"Image1", 120, 360, 480, 480},  {"Label1", 840, 240, 0, 0},         {"lblVersion", 840, 600, 0, 0},
        {"Label6", 840, 840, 0, 0},      {"Label2", 480, 1200, 5520, 360},   {"Label5", 480, 1560, 5520, 360},
        {"cmdOk", 480, 1920, 2055, 375}, {"Label4", 120, 2520, 5895, 735}, {"Label3", 120, 3240, 5775, 735},
    };
    const int extra = titleExtra(window);
    for (const Place& p : places) {
        QWidget* widget = control<QWidget>(window, p.name);
        // Everything that starts below the title's top moves with it.
        const int shift = p.top > 240 ? extra : 0;
        if (p.width > 0)
            EXPECT_EQ(widget->geometry(), twipsRect(p.left, p.top, p.width, p.height).translated(0, shift)) << p.name;
        else
            EXPECT_EQ(widget->pos(), QPoint(twips(p.left), twips(p.top) + shift)) << p.name;
    }
    // Labels sized to their text show it whole.
    for (const char* name : {"Label1", "lblVersion", "Label6"}) {
        QLabel* label = control<QLabel>(window, name);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
        EXPECT_LE(label->geometry().right(), window.width()) << name << " fits the window";
    }

    // The etched separator: two one-pixel lines, one right below the other.
    const QFrame* shadow = control<QFrame>(window, "Line1");
    const QFrame* light = control<QFrame>(window, "Line2");
    EXPECT_EQ(shadow->geometry(), QRect(twips(120), twips(2385) + extra, twips(6000) - twips(120), 1));
    EXPECT_EQ(light->geometry(), QRect(twips(120), twips(2400) + extra, twips(6000) - twips(120), 1));
    EXPECT_NE(shadow->palette().color(shadow->backgroundRole()), light->palette().color(light->backgroundRole()));

    EXPECT_FALSE(control<QLabel>(window, "Image1")->pixmap().isNull());
    EXPECT_EQ(control<QLabel>(window, "Image1")->pixmap().size(), QSize(32, 32));
}

TEST(AboutDialog, FixedDialogOfItsOuterSizeCentredOnItsParent)
{
    QWidget owner;
    owner.setGeometry(100, 120, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    AboutDialog window(redIcon(), {}, &owner);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.frameGeometry().size(), twipsSize(6075, 4065) + QSize(0, titleExtra(window)));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the border is fixed";
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.parentWidget(), &owner) << "an owned window stays out of the task bar";

    const QPoint offset = window.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST(AboutDialog, OkAndTheTitleBarCloseButtonCloseIt)
{
    {
        // Each way of closing gets a fresh window, so the result and visibility left by one cannot
        // pass for the other.
        AboutDialog window(redIcon());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(control<QPushButton>(window, "cmdOk"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    {
        AboutDialog window(redIcon());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // What the window manager sends when the close button is pressed.
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.isVisible());
    }
}

// Each shipped language's texts, and a credit for every language the menu
// can hold, fit: a text longer than its box wraps, the box grows, and what
// lies below it moves down with the window's bottom, so nothing overlaps
// or is cut.
TEST(AboutDialog, TranslatedTextsAndALongCreditFitTheWindow)
{
    QStringList many;
    for (const char* name : {"Deutsch", "Suomi", "Svenska", "Français", "Español", "Italiano", "Nederlands",
                             "Português do Brasil", "Polski"})
        many << QString::fromUtf8(name);
    const QString data = QStringLiteral(TINTWELL_DATA_DIR);
    QStringList languages = listLanguages(data);
    ASSERT_FALSE(languages.isEmpty());
    for (const QString& language : languages) {
        for (const QStringList& translations : {QStringList{QStringLiteral("Deutsch")}, many}) {
            SCOPED_TRACE(language.toStdString() + ", " + std::to_string(translations.size()) + " translations");
            LangText texts;
            ASSERT_TRUE(loadLanguage(data, language, texts).apply);
            AboutDialog window(redIcon(), QStringLiteral("/usr/share/doc/tintwell/copyright"));
            window.applyLanguage(texts);
            window.setTranslations(translations);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

            EXPECT_TRUE(control<QLabel>(window, "Label5")->text().contains(translations.last()));
            EXPECT_TRUE(control<QLabel>(window, "lblVersion")->text().endsWith(QStringLiteral(TINTWELL_VERSION)));
            EXPECT_TRUE(control<QLabel>(window, "Label4")->text().contains(QStringLiteral("/usr/share/doc/tintwell/copyright")));
            for (const char* name : {"lblVersion", "Label6", "Label2", "Label5", "Label4", "Label3"})
                EXPECT_FALSE(control<QLabel>(window, name)->text().contains(u'%')) << name;
            // Top to bottom in the window's order, each below the one before
            // (the classic notice box reaches one pixel into the next).
            const char* column[] = {"Label2", "Label5", "cmdOk", "Line1", "Line2", "Label4", "Label3"};
            for (size_t at = 0; at < std::size(column); ++at) {
                QWidget* widget = control<QWidget>(window, column[at]);
                EXPECT_LE(widget->geometry().right(), window.width()) << column[at];
                EXPECT_LE(widget->geometry().bottom(), window.height()) << column[at];
                if (auto* label = qobject_cast<QLabel*>(widget))
                    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << column[at];
                if (at > 0) {
                    EXPECT_GE(widget->geometry().top(), control<QWidget>(window, column[at - 1])->geometry().bottom())
                        << column[at];
                }
            }
            for (const char* name : {"Label1", "lblVersion", "Label6"}) {
                const QLabel* label = control<QLabel>(window, name);
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
                EXPECT_LE(label->geometry().right(), window.width()) << name;
            }
            if (translations.size() > 1)
                EXPECT_GT(window.frameGeometry().height(), twipsSize(6075, 4065).height()) << "the window grew";
        }
    }
}

// The lines sized to their text stand one below the other: a title taller
// than its classic place (a font with more leading, as Wine's can have)
// moves the version and release lines down instead of covering them, and
// the window grows by as much.
TEST(AboutDialog, TheTitleNeverCoversTheVersionLine)
{
    for (const double titlePoints : {0.0, 24.0, 36.0}) {
        SCOPED_TRACE(titlePoints);
        AboutDialog window(redIcon());
        const int classicHeight = window.height();
        if (titlePoints > 0) {
            QLabel* title = control<QLabel>(window, "Label1");
            QFont font = title->font();
            font.setPointSizeF(titlePoints);
            title->setFont(font);
            window.applyLanguage(LangText());
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const char* column[] = {"Label1", "lblVersion", "Label6", "Label2"};
        for (size_t at = 1; at < std::size(column); ++at) {
            const QLabel* above = control<QLabel>(window, column[at - 1]);
            const QLabel* below = control<QLabel>(window, column[at]);
            EXPECT_GE(above->height(), above->sizeHint().height()) << column[at - 1];
            EXPECT_LT(above->geometry().bottom(), below->geometry().top()) << column[at - 1] << " covers " << column[at];
        }
        if (titlePoints > 0)
            EXPECT_GT(window.height(), classicHeight) << "the window grew";
        EXPECT_LE(control<QWidget>(window, "Label3")->geometry().bottom(), window.height());
    }
}

TEST(AboutDialog, OpensWithoutAnIcon)
{
    // Braces are needed: with parentheses this line would declare a function that returns an
    // AboutDialog.
    AboutDialog window{QIcon()};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(control<QLabel>(window, "Image1")->pixmap().isNull());
}

}  // namespace
}  // namespace tintwell
