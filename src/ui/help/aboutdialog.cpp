#include "ui/help/aboutdialog.h"

#include "core/langtext.h"
#include "core/product.h"
#include "core/programinfo.h"
#include "ui/common/twips.h"
#include "ui/common/outersize.h"

#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include <climits>
#include <vector>

namespace tintwell {

namespace {

constexpr int outerWidth = 6075;
constexpr int outerHeight = 4065;

enum class Weight { Normal, Bold };

// The window's text labels. Left and top in twips; a width of 0 means the
// label takes the size of its text, otherwise it is a box that wraps (and
// grows when its text needs more lines). Entry 0: the text is the program's.
struct LabelRow {
    const char* name;
    int left, top, width, height;
    int entry;
    const char* builtIn;
    double pointSize;  // 0: the window's own font
    Weight weight;
};
constexpr LabelRow labelRows[] = {
    {"Label1", 840, 240, 0, 0, 0, productNameText, 15.75, Weight::Bold},
    {"lblVersion", 840, 600, 0, 0, langentry::aboutVersion, "Version %1", 9.75, Weight::Bold},
    {"Label6", 840, 840, 0, 0, langentry::aboutRelease, "Multilingual release", 9.75, Weight::Bold},
    {"Label2", 480, 1200, 5520, 360, langentry::aboutLauncher, "Launcher for the Bright palette conversion tool", 9.75,
     Weight::Normal},
    {"Label5", 480, 1560, 5520, 360, langentry::aboutCredit, "Translations by the Tintwell contributors: %1", 0,
     Weight::Normal},
    {"Label4", 120, 2520, 5895, 735, langentry::aboutCopyright,
     "Copyright (c) 2026 the Tintwell contributors. Tintwell is free software under the MIT licence; see %1.", 0,
     Weight::Normal},
    {"Label3", 120, 3240, 5775, 735, langentry::aboutSeparateTool,
     "Bright is a separate program by another author. It does not come with Tintwell and is not covered by its "
     "licence.",
     0, Weight::Normal},
};

// The two wordings of where the licence is.
struct PatternRow {
    int entry;
    const char* builtIn;
};
constexpr PatternRow licenceRows[] = {
    {langentry::aboutLicenceBeside, "the file %1 in its folder"},
    {langentry::aboutLicenceWithIt, "the LICENSE file that comes with it"},
};

// The etched separator: a shadow line with a light line just below it.
struct LineRow {
    const char* name;
    int top;
    QPalette::ColorRole colour;
};
constexpr LineRow lineRows[] = {
    {"Line1", 2385, QPalette::Dark},
    {"Line2", 2400, QPalette::Light},
};
constexpr int lineLeft = 120;
constexpr int lineRight = 6000;

// Each control's place in the classic layout, before wrapped texts grew.
const char* const classicGeometry = "classicGeometry";

}  // namespace

AboutDialog::AboutDialog(const QIcon& icon, const QString& licenceFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      licenceFile_(licenceFile)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QStringLiteral("About %1").arg(productName());
    setWindowTitle(title);
    texts_.addTitle([this](const QString& text) { setWindowTitle(text); }, title, {langentry::aboutItem});
    setWindowIcon(icon);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("Image1"));
    iconLabel->setGeometry(twipsRect(120, 360, 480, 480));
    iconLabel->setProperty(classicGeometry, iconLabel->geometry());
    iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!icon.isNull())
        iconLabel->setPixmap(icon.pixmap(iconLabel->size()));

    for (const LabelRow& row : labelRows) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(row.name));
        // Texts are shown as written, never as markup, on the window's own
        // background.
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(false);
        if (row.pointSize > 0 || row.weight == Weight::Bold) {
            QFont font = label->font();
            if (row.pointSize > 0)
                font.setPointSizeF(row.pointSize);
            font.setBold(row.weight == Weight::Bold);
            label->setFont(font);
        }
        if (row.width > 0) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setProperty(classicGeometry, twipsRect(row.left, row.top, row.width, row.height));
        } else {
            label->setProperty(classicGeometry, QRect(twips(row.left), twips(row.top), 0, 0));
        }
        const QString builtIn = QString::fromUtf8(row.builtIn);
        patterns_[row.entry] = builtIn;
        if (row.entry != 0)
            texts_.add([this, entry = row.entry](const QString& text) { patterns_[entry] = text; }, builtIn,
                       {row.entry});
    }
    for (const PatternRow& row : licenceRows) {
        const QString builtIn = QString::fromUtf8(row.builtIn);
        patterns_[row.entry] = builtIn;
        texts_.add([this, entry = row.entry](const QString& text) { patterns_[entry] = text; }, builtIn, {row.entry});
    }

    auto* productLabel = findChild<QLabel*>(QStringLiteral("Label1"));
    QFont titleFont = productLabel->font();
    titleFont.setFamily(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    productLabel->setFont(titleFont);
    QPalette titlePalette = productLabel->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    productLabel->setPalette(titlePalette);

    for (const LineRow& row : lineRows) {
        auto* line = new QFrame(this);
        line->setObjectName(QString::fromLatin1(row.name));
        line->setFrameShape(QFrame::NoFrame);
        line->setGeometry(twips(lineLeft), twips(row.top), twips(lineRight) - twips(lineLeft), 1);
        line->setProperty(classicGeometry, line->geometry());
        line->setBackgroundRole(row.colour);
        line->setAutoFillBackground(true);
    }

    auto* okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOk"));
    okButton->setGeometry(twipsRect(480, 1920, 2055, 375));
    okButton->setProperty(classicGeometry, okButton->geometry());
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &AboutDialog::okClicked);

    showTexts();
    // The native window is made now so that the platform's frame is known and
    // the outer size can be met before Qt centres the window on its parent.
    winId();
    applyOuterSize();
}

void AboutDialog::applyLanguage(const LangText& texts)
{
    texts_.apply(texts);
    showTexts();
    applyOuterSize();
}

void AboutDialog::setTranslations(const QStringList& ownNames)
{
    translations_ = ownNames;
    showTexts();
    applyOuterSize();
}

void AboutDialog::showTexts()
{
    const auto pattern = [this](int entry) { return patterns_[entry]; };
    // Where the notice sends the reader for the licence: an installed tree's
    // copyright file by its path, which is where the package keeps it; a
    // file beside the program by its name, since the folder may have any
    // name and length.
    QString licence;
    if (licenceFile_.isEmpty())
        licence = pattern(langentry::aboutLicenceWithIt);
    else if (QFileInfo(licenceFile_).fileName() == QLatin1String("copyright"))
        licence = licenceFile_;
    else
        licence = pattern(langentry::aboutLicenceBeside).arg(QFileInfo(licenceFile_).fileName());

    const auto show = [this](const char* name, const QString& text) {
        findChild<QLabel*>(QString::fromLatin1(name))->setText(text);
    };
    show("Label1", productName());
    show("lblVersion", pattern(langentry::aboutVersion).arg(versionFull()));
    show("Label6", pattern(langentry::aboutRelease));
    show("Label2", pattern(langentry::aboutLauncher));
    show("Label5", translations_.isEmpty() ? QString()
                                           : pattern(langentry::aboutCredit).arg(translations_.join(QStringLiteral(", "))));
    show("Label4", pattern(langentry::aboutCopyright).arg(licence));
    show("Label3", pattern(langentry::aboutSeparateTool));
    layOut();
}

void AboutDialog::layOut()
{
    // The classic places hold while every text fits its box. A wrapped text
    // that needs more lines takes them, and whatever starts below its top
    // moves down by as much (the classic notice box reaches one pixel into
    // the box below it, so its bottom cannot tell what lies below).
    struct Growth {
        int top;  // of the box in the classic layout
        int extra;
    };
    std::vector<Growth> growths;
    const QList<QWidget*> controls = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // A line sized to its text has the room down to whatever starts below
    // it: a taller font (Wine's Arial has more leading) would have the title
    // cover the version line.
    const auto roomBelow = [&controls](const QWidget* line, const QRect& classic, int width) {
        int room = INT_MAX;
        for (const QWidget* other : controls) {
            const QRect place = other->property(classicGeometry).toRect();
            const int otherWidth = place.width() > 0 ? place.width() : other->sizeHint().width();
            const bool side = place.left() >= classic.left() + width || place.left() + otherWidth <= classic.left();
            if (other != line && place.top() > classic.top() && !side)
                room = qMin(room, place.top() - classic.top());
        }
        return room;
    };
    for (QWidget* control : controls) {
        auto* label = qobject_cast<QLabel*>(control);
        const QRect classic = control->property(classicGeometry).toRect();
        if (label && label->wordWrap()) {
            const int needed = label->heightForWidth(classic.width());
            growths.push_back({classic.top(), qMax(0, needed - classic.height())});
        } else if (label && label->objectName() != QLatin1String("Image1")) {
            const QSize needed = label->sizeHint();
            const int room = roomBelow(label, classic, needed.width());
            if (room != INT_MAX)
                growths.push_back({classic.top(), qMax(0, needed.height() - room)});
        }
    }
    extraHeight_ = 0;
    for (const Growth& growth : growths)
        extraHeight_ += growth.extra;
    for (QWidget* control : controls) {
        const QRect classic = control->property(classicGeometry).toRect();
        int shift = 0;
        for (const Growth& growth : growths) {
            if (growth.top < classic.top())
                shift += growth.extra;
        }
        auto* label = qobject_cast<QLabel*>(control);
        if (label && label->wordWrap()) {
            const int height = qMax(classic.height(), label->heightForWidth(classic.width()));
            label->setGeometry(classic.left(), classic.top() + shift, classic.width(), height);
        } else if (label && label->objectName() != QLatin1String("Image1")) {
            label->adjustSize();
            label->move(classic.left(), classic.top() + shift);
        } else {
            control->setGeometry(classic.translated(0, shift));
        }
    }
}

void AboutDialog::okClicked() { accept(); }

void AboutDialog::applyOuterSize()
{
    setFixedSize(clientSizeForOuter(this, twipsSize(outerWidth, outerHeight) + QSize(0, extraHeight_)));
}

void AboutDialog::showEvent(QShowEvent* event)
{
    // Some platforms only know the frame once the window is on screen; then
    // the size changes here and the window is centred again.
    const QSize before = size();
    applyOuterSize();
    if (size() != before)
        centreOnParent();
    QDialog::showEvent(event);
}

void AboutDialog::centreOnParent()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect outer = frameGeometry();
    const QPoint centre = owner->frameGeometry().center();
    move(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
}

}  // namespace tintwell
