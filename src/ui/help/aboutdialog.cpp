#include "ui/help/aboutdialog.h"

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

namespace tintwell {

namespace {

constexpr int outerWidth = 6075;
constexpr int outerHeight = 4065;

enum class Weight { Normal, Bold };

// The window's text labels. Left and top in twips; a width of 0 means the
// label takes the size of its text, otherwise it is a box that wraps.
struct LabelRow {
    const char* name;
    int left, top, width, height;
    QString text;
    double pointSize;  // 0: the window's own font
    Weight weight;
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

// Where the notice sends the reader for the licence: an installed tree's
// copyright file by its path, which is where the package keeps it; a file
// beside the program by its name, since the folder may have any name and
// length.
QString licencePointer(const QString& licenceFile)
{
    if (licenceFile.isEmpty())
        return QStringLiteral("the LICENSE file that comes with it");
    const QFileInfo file(licenceFile);
    if (file.fileName() == QLatin1String("copyright"))
        return licenceFile;
    return QStringLiteral("the file %1 in its folder").arg(file.fileName());
}

}  // namespace

AboutDialog::AboutDialog(const QIcon& icon, const QString& licenceFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QStringLiteral("About %1").arg(productName());
    setWindowTitle(title);
    texts_.addTitle([this](const QString& text) { setWindowTitle(text); }, title, {6});
    setWindowIcon(icon);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("Image1"));
    iconLabel->setGeometry(twipsRect(120, 360, 480, 480));
    iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!icon.isNull())
        iconLabel->setPixmap(icon.pixmap(iconLabel->size()));

    const LabelRow labelRows[] = {
        {"Label1", 840, 240, 0, 0, productName(), 15.75, Weight::Bold},
        {"lblVersion", 840, 600, 0, 0, QStringLiteral("Version ") + versionFull(), 9.75, Weight::Bold},
        {"Label6", 840, 840, 0, 0, "Multilingual release", 9.75, Weight::Bold},
        {"Label2", 480, 1200, 0, 0, "Launcher for the Bright palette conversion tool", 9.75, Weight::Normal},
        {"Label5", 480, 1560, 0, 0, "Finnish and German translations by the Tintwell contributors", 0,
         Weight::Normal},
        {"Label4", 120, 2520, 5895, 735,
         QStringLiteral("Copyright (c) 2026 the %1 contributors. %1 is free software under the MIT licence; "
                        "see %2.")
             .arg(productName(), licencePointer(licenceFile)),
         0, Weight::Normal},
        {"Label3", 120, 3240, 5775, 735,
         QStringLiteral("Bright is a separate program by another author. It does not come with %1 and is "
                        "not covered by its licence.")
             .arg(productName()),
         0, Weight::Normal},
    };
    for (const LabelRow& row : labelRows) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(row.name));
        // Texts are shown as written, never as markup, on the window's own
        // background.
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(false);
        label->setText(row.text);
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
            label->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
        } else {
            label->move(twips(row.left), twips(row.top));
        }
    }

    auto* productLabel = findChild<QLabel*>(QStringLiteral("Label1"));
    QFont titleFont = productLabel->font();
    titleFont.setFamily(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    productLabel->setFont(titleFont);
    QPalette titlePalette = productLabel->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    productLabel->setPalette(titlePalette);

    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label != iconLabel && !label->wordWrap())
            label->adjustSize();
    }

    for (const LineRow& row : lineRows) {
        auto* line = new QFrame(this);
        line->setObjectName(QString::fromLatin1(row.name));
        line->setFrameShape(QFrame::NoFrame);
        line->setGeometry(twips(lineLeft), twips(row.top), twips(lineRight) - twips(lineLeft), 1);
        line->setBackgroundRole(row.colour);
        line->setAutoFillBackground(true);
    }

    auto* okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOk"));
    okButton->setGeometry(twipsRect(480, 1920, 2055, 375));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &AboutDialog::okClicked);

    // The native window is made now so that the platform's frame is known and
    // the outer size can be met before Qt centres the window on its parent.
    winId();
    applyOuterSize();
}

void AboutDialog::okClicked() { accept(); }

void AboutDialog::applyOuterSize() { setFixedSize(clientSizeForOuter(this, twipsSize(outerWidth, outerHeight))); }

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
