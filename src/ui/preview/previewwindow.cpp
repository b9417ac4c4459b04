/*
 * Builds the window that compares two pictures, and keeps their scale, scroll position and fact
 * lines in step. Each side has a pane with its own reader; readPicture() empties the pane and
 * starts the reader, whose signals come back through pictureRead() and, later,
 * colourCountArrived(). What changes the scale goes through applyZoom(), which sets one zoom on
 * both canvases and puts the view back around its middle, while followBars() copies scrolling from
 * one side to the other. followingBars_ is the shared guard that stops the two sides from
 * answering each other. refreshFacts() rewrites both lines from the panes' state.
 */
#include "ui/preview/previewwindow.h"

#include "ui/common/plainlabel.h"
#include "ui/common/readablecolour.h"
#include "ui/preview/picturecanvas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

// The fixed zoom factors, by the zoom box's rows after "Fit to window".
constexpr double fixedZooms[] = {1.0, 2.0, 4.0, 8.0};


}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPreview"));
    const QString title = QStringLiteral("Preview");
    setWindowTitle(title);
    // Texts shown in the window are registered in texts_ together with their built-in wording and
    // entry, so that applyLanguage() can replace them later without knowing the widgets.
    texts_.add([this](const QString& text) { setWindowTitle(text); }, title, {langentry::previewTitle});

    auto* layout = new QVBoxLayout(this);

    // The zoom and the two commands above the pictures.
    auto* top = new QHBoxLayout;
    zoomLabel_ = plainLabel(QStringLiteral("&Zoom:"), this);
    zoomLabel_->setTextFormat(Qt::PlainText);
    zoomLabel_->setObjectName(QStringLiteral("lblZoom"));
    texts_.add(zoomLabel_, zoomLabel_->text(), {langentry::previewZoom});
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    // The rows must keep the order of the Zoom enum: setZoom() and zoomChoice() cast between row
    // and enum value, and applyZoom() takes row 1 as the first entry of fixedZooms.
    zoomBox_->addItems({QStringLiteral("Fit to window"), QStringLiteral("1:1"), QString::fromUtf8("2×"),
                        QString::fromUtf8("4×"), QString::fromUtf8("8×")});
    // Only the first row holds words, so it alone is registered for translation.
    texts_.add([this](const QString& text) { zoomBox_->setItemText(0, text); }, zoomBox_->itemText(0),
               {langentry::previewFitToWindow});
    // The label's mnemonic moves the focus to the box through this link.
    zoomLabel_->setBuddy(zoomBox_);
    useSwitchesButton_ = new QPushButton(QStringLiteral("&Use these switches"), this);
    useSwitchesButton_->setObjectName(QStringLiteral("cmdUseSwitches"));
    texts_.add(useSwitchesButton_, useSwitchesButton_->text(), {langentry::previewUseSwitches});
    goButton_ = new QPushButton(QStringLiteral("&Go!"), this);
    goButton_->setObjectName(QStringLiteral("cmdReduce"));
    texts_.add(goButton_, goButton_->text(), {langentry::goButton});
    QFont goFont = goButton_->font();
    goFont.setBold(true);
    goButton_->setFont(goFont);
    top->addWidget(zoomLabel_);
    top->addWidget(zoomBox_);
    top->addStretch(1);
    top->addWidget(useSwitchesButton_);
    top->addWidget(goButton_);
    layout->addLayout(top);

    auto* pictures = new QGridLayout;
    const struct {
        Side side;
        const char* caption;
        int entry;
        const char* captionName;
        const char* areaName;
        const char* factsName;
    } paneRows[] = {
        {Side::Original, "Original", langentry::previewOriginal, "lblOriginal", "scrOriginal", "lblOriginalFacts"},
        {Side::Result, "Result", langentry::previewResult, "lblResult", "scrResult", "lblResultFacts"},
    };
    for (const auto& row : paneRows) {
        Pane& pane = sides_[index(row.side)];
        // The pane's place in sides_ is also its grid column, which puts the original on the left.
        const int column = int(index(row.side));
        pane.caption = plainLabel(QString::fromLatin1(row.caption), this);
        pane.caption->setObjectName(QString::fromLatin1(row.captionName));
        texts_.add(pane.caption, pane.caption->text(), {row.entry});
        pane.area = new QScrollArea(this);
        pane.area->setObjectName(QString::fromLatin1(row.areaName));
        pane.area->setAlignment(Qt::AlignCenter);
        pane.area->setFocusPolicy(Qt::StrongFocus);
        pane.area->setMinimumSize(160, 120);
        texts_.addAccessibleName(pane.area, pane.caption->text(), {row.entry});
        // Made without a parent because setWidget() below hands it to the scroll area, which then
        // owns it.
        pane.canvas = new PictureCanvas;
        // A canvas ignores drags until it knows its scroll area.
        pane.canvas->setScrollArea(pane.area);
        pane.area->setWidget(pane.canvas);
        pane.facts = plainLabel(QString(), this);
        pane.facts->setObjectName(QString::fromLatin1(row.factsName));
        pane.facts->setWordWrap(true);
        pane.facts->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pictures->addWidget(pane.caption, 0, column);
        pictures->addWidget(pane.area, 1, column);
        pictures->addWidget(pane.facts, 2, column);
        // Copied for the lambda to hold by value: row refers to a local table that is gone when
        // the bars move.
        const Side side = row.side;
        for (QScrollBar* bar : {pane.area->horizontalScrollBar(), pane.area->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this, side] { followBars(side); });
    }
    pictures->setRowStretch(1, 1);
    layout->addLayout(pictures, 1);

    paletteLabel_ = plainLabel(QStringLiteral("Palette of the result"), this);
    paletteLabel_->setObjectName(QStringLiteral("lblPalette"));
    texts_.add(paletteLabel_, paletteLabel_->text(), {langentry::previewPalette});
    palette_ = new PaletteGrid(
        [this](int swatch, QRgb colour) {
            // The template is read on each call, so a swatch described after a change of language
            // uses the new wording.
            return fillPlaceholders(swatchText_, {QString::number(swatch), QString::number(qRed(colour)),
                                      QString::number(qGreen(colour)), QString::number(qBlue(colour))});
        },
        this);
    palette_->setObjectName(QStringLiteral("palResult"));
    texts_.addAccessibleName(palette_, paletteLabel_->text(), {langentry::previewPalette});
    swatchLine_ = plainLabel(QString(), this);
    swatchLine_->setObjectName(QStringLiteral("lblSwatch"));
    layout->addWidget(paletteLabel_);
    layout->addWidget(palette_);
    layout->addWidget(swatchLine_);
    // The palette's three widgets stay hidden until a result with a palette has been read;
    // pictureRead() shows and hides them together.
    paletteLabel_->hide();
    palette_->hide();
    swatchLine_->hide();

    // The built-in wordings. The order of the placeholders is bound to the lists of values given
    // in refreshFacts() and in the palette's lambda above.
    addWord(factsText_, "%1 × %2 pixels, %3 bits per pixel, %4 colours, %5", langentry::previewFacts);
    addWord(countingText_, "counting…", langentry::previewCounting);
    addWord(swatchText_, "Index %1: RGB %2, %3, %4", langentry::previewSwatch);

    // Connected after the rows are added: the first row put into an empty box becomes current and
    // sends this signal, which would run applyZoom() before the panes exist.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    connect(useSwitchesButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(goButton_, &QPushButton::clicked, this, &PreviewWindow::goPressed);
    connect(palette_, &PaletteGrid::swatchShown, swatchLine_, &QLabel::setText);

    // As big as two pictures want, within the screen.
    QSize wanted(960, 640);
    // At most nine tenths of the free screen: one with 1000 × 700 available bounds the wished size
    // to 900 × 630. The parent's screen is preferred, so that the size suits the screen the user
    // is working on.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

PreviewWindow::~PreviewWindow() = default;

// Sets a template to its built-in wording and registers it. The lambda keeps a reference to the
// word, so the argument must be a string that lives as long as texts_, such as a member; a local
// would dangle at the next change of language.
void PreviewWindow::addWord(QString& word, const char* builtIn, int entry)
{
    word = QString::fromUtf8(builtIn);
    texts_.add(
        [this, &word](const QString& text) {
            word = text;
            // The new template shows only once the lines are written again, since the labels hold
            // finished text.
            refreshFacts();
        },
        word, {entry});
}

void PreviewWindow::showPictures(const QString& original, const QString& result)
{
    readPicture(Side::Original, original);
    readPicture(Side::Result, result);
}

// Starts one side afresh. The pane's old state is cleared before the reader starts, so until the
// answer comes picturesRead() is false, the canvas is empty and the line shows only the path.
void PreviewWindow::readPicture(Side side, const QString& path)
{
    Pane& pane = sides_[index(side)];
    delete pane.reader;  // a picture still coming is dropped
    pane.reader = new PictureReader(this);
    // Handed over before read(), so a later setReaderTexts() does not reach a reader that is
    // already made.
    pane.reader->setLanguageTexts(readerTexts_);
    pane.path = path;
    pane.read = false;
    pane.error.clear();
    // An empty value also makes colourCountArrived() drop counts until the new picture's facts are
    // in.
    pane.known.reset();
    pane.canvas->setPicture(QImage(), QSize());
    // The side is bound into the lambda, as the reader's signals do not say which pane they are
    // for.
    connect(pane.reader, &PictureReader::pictureRead, this,
            [this, side](const ReadPicture& picture) { pictureRead(side, picture); });
    connect(pane.reader, &PictureReader::coloursCounted, this,
            [this, side](const QString& read, qint64 count) { colourCountArrived(side, read, count); });
    refreshFacts();
    pane.reader->read(path);
}

void PreviewWindow::setReaderTexts(const LangText& texts) { readerTexts_ = texts; }

QString PreviewWindow::picturePath(Side side) const { return sides_[index(side)].path; }

bool PreviewWindow::picturesRead() const { return sides_[0].read && sides_[1].read; }

void PreviewWindow::pictureRead(Side side, const ReadPicture& picture)
{
    Pane& pane = sides_[index(side)];
    // An answer for another path than the pane now wants is dropped. One with no path at all is
    // let through.
    if (picture.facts.path != pane.path && !picture.facts.path.isEmpty())
        return;
    // Set for a failed read as well: read means answered, and the error text tells the two
    // outcomes apart.
    pane.read = true;
    pane.error = picture.error;
    if (picture.error.isEmpty()) {
        pane.known = picture.facts;
        // The canvas is laid out in the picture's full size, which can be larger than the image at
        // hand; when the facts give no size, the image's own is used.
        pane.canvas->setPicture(picture.image, picture.facts.size.isEmpty() ? picture.image.size()
                                                                            : picture.facts.size);
        if (side == Side::Result) {
            palette_->setColours(picture.facts.palette);
            const bool hasPalette = !picture.facts.palette.isEmpty();
            paletteLabel_->setVisible(hasPalette);
            palette_->setVisible(hasPalette);
            swatchLine_->setVisible(hasPalette);
        }
    }
    // Run for either side, since Fit depends on the sizes of both pictures and the second to
    // arrive can change the scale of the first.
    applyZoom();
    refreshFacts();
    // Reading one side again while the other stays read sends the signal again, so a listener must
    // be ready for more than one.
    if (picturesRead())
        emit picturesReady();
}

// The count comes separately from the picture. It is taken only when the pane has facts and the
// path still matches, so a late count for an earlier file does not end up on the new one.
void PreviewWindow::colourCountArrived(Side side, const QString& path, qint64 count)
{
    Pane& pane = sides_[index(side)];
    if (!pane.known || path != pane.path)
        return;
    pane.known->colourCount = count;
    refreshFacts();
    emit coloursCounted();
}

void PreviewWindow::refreshFacts()
{
    // Called while the words are first set up, before the panes exist.
    if (!sides_[1].facts)
        return;
    const QLocale locale;
    for (Pane& pane : sides_) {
        // Starts from the theme's text colour each time; otherwise the error colour would stay on
        // the line after a later picture was read well.
        QPalette colours = pane.facts->palette();
        colours.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        if (!pane.read) {
            pane.facts->setText(QDir::toNativeSeparators(pane.path));
        } else if (!pane.error.isEmpty() || !pane.known) {
            // The reader's sentence names the file and what is wrong.
            pane.facts->setText(pane.error);
            // An error reads as one on any theme.
            colours.setColor(QPalette::WindowText,
                             readableOn(QColor(170, 0, 0), palette().color(QPalette::Window)));
        } else {
            const PictureFacts& facts = *pane.known;
            // A negative count means that counting has not finished, so the waiting word stands in
            // its place.
            const QString colourCount =
                facts.colourCount < 0 ? countingText_ : locale.toString(facts.colourCount);
            pane.facts->setText(fillPlaceholders(factsText_, {locale.toString(facts.size.width()),
                                                   locale.toString(facts.size.height()),
                                                   QString::number(facts.bitsPerPixel), colourCount,
                                                   locale.formattedDataSize(facts.fileBytes)}));
        }
        pane.facts->setPalette(colours);
        pane.facts->setToolTip(plainToolTip(QDir::toNativeSeparators(pane.path)));
    }
}

void PreviewWindow::setZoom(Zoom zoom) { zoomBox_->setCurrentIndex(int(zoom)); }

// The box gives -1 when no row is current; this is read as Fit, so applyZoom() never indexes
// fixedZooms with a negative number.
PreviewWindow::Zoom PreviewWindow::zoomChoice() const { return Zoom(std::max(0, zoomBox_->currentIndex())); }

// Either canvas would do, as applyZoom() gives both the same scale.
double PreviewWindow::zoom() const { return sides_[0].canvas->zoom(); }

double PreviewWindow::fitZoom() const
{
    // One scale for both, that shows the bigger of the two whole; enlarged
    // by whole steps only, so that every pixel is a square of one size.
    double zoom = 0;
    for (const Pane& pane : sides_) {
        // A side still empty is left out, so a lone picture is fitted by itself.
        const QSize size = pane.canvas->fullSize();
        if (size.isEmpty())
            continue;
        // The viewport's size without scroll bars, not its present one: bars left from a larger
        // zoom would otherwise make the fit too small. Two pixels are kept spare.
        const QSize room = pane.area->maximumViewportSize() - QSize(2, 2);
        // The tighter direction decides: 400 × 300 in a room of 1000 × 700 gives min(2.5, 2.33) =
        // 2.33. The smaller fit of the two sides is then kept.
        const double fit = std::min(double(room.width()) / size.width(), double(room.height()) / size.height());
        zoom = zoom == 0 ? fit : std::min(zoom, fit);
    }
    if (zoom <= 0)
        return 1.0;
    // 2.33 becomes 2, and no fit goes above 64. Below 1 the value is kept, as 0.4 rounded down
    // would be 0, a zoom that setZoom() refuses.
    return zoom >= 1.0 ? std::min(64.0, std::floor(zoom)) : zoom;
}

void PreviewWindow::applyZoom()
{
    const Zoom choice = zoomChoice();
    // Fit is 0 in the enum, so 1:1, which is 1, takes entry 0 of the table.
    const double zoom = choice == Zoom::Fit ? fitZoom() : fixedZooms[int(choice) - 1];
    // The point in the middle of the view stays in the middle.
    QScrollArea* lead = sides_[0].area;
    const auto middle = [](const QScrollBar* bar) {
        const int span = bar->maximum() - bar->minimum() + bar->pageStep();
        return span > 0 ? (bar->value() + bar->pageStep() / 2.0) / span : 0.5;
    };
    // Measured before the canvases change size, since a new range can alter the values. With 800
    // pixels of picture in a view of 200, the maximum is 600 and the span 800; a value of 300
    // gives (300 + 100) / 800 = 0.5.
    const double x = middle(lead->horizontalScrollBar());
    const double y = middle(lead->verticalScrollBar());
    // Bars may move while the canvases are resized one after the other. The guard keeps a
    // half-finished position from being copied across.
    followingBars_ = true;
    for (Pane& pane : sides_)
        pane.canvas->setZoom(zoom);
    followingBars_ = false;
    for (Pane& pane : sides_) {
        // The bars learn their new range from the layout.
        pane.area->widget()->updateGeometry();
        // Delivered now and not on the event loop's next turn, because the values set below would
        // be clamped to the old maximum.
        QCoreApplication::sendPostedEvents(pane.area, QEvent::LayoutRequest);
    }
    const auto place = [](QScrollBar* bar, double at) {
        const int span = bar->maximum() - bar->minimum() + bar->pageStep();
        // The reverse of middle(): with the picture now 1600 wide, 0.5 × 1600 - 100 = 700, the
        // centre of the new range 0 to 1400. The bar clamps results outside its range.
        bar->setValue(int(std::lround(at * span - bar->pageStep() / 2.0)));
    };
    place(lead->horizontalScrollBar(), x);
    place(lead->verticalScrollBar(), y);
    // Called directly, as a leading bar whose value did not change sends no signal and the other
    // side would be left where it was.
    followBars(Side::Original);
}

// Setting the target's bars sends valueChanged, which leads back here with the sides swapped; the
// guard ends that loop. Values are copied as pixels, which fits because both sides share one
// scale, and a bar with a shorter range stops at its own end.
void PreviewWindow::followBars(Side from)
{
    if (followingBars_)
        return;
    followingBars_ = true;
    const QScrollArea* source = sides_[index(from)].area;
    QScrollArea* target = sides_[index(from == Side::Original ? Side::Result : Side::Original)].area;
    target->horizontalScrollBar()->setValue(source->horizontalScrollBar()->value());
    target->verticalScrollBar()->setValue(source->verticalScrollBar()->value());
    followingBars_ = false;
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only Fit depends on the window's size; a fixed zoom leaves the change to the scroll areas.
    if (zoomChoice() == Zoom::Fit)
        applyZoom();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The layout settles the panes' sizes when the window is shown, so a Fit worked out earlier
    // may have used other sizes.
    applyZoom();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Ctrl with + and - steps through the zoom box, as image viewers do.
    if (event->modifiers() & Qt::ControlModifier) {
        const int row = zoomBox_->currentIndex();
        // On many keyboards plus is Shift with the equals key, so Ctrl with that key works without
        // Shift too.
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            // Changing the row is enough, as the box's signal runs applyZoom(). From Fit the step
            // goes to 1:1 whatever the fitted scale was, and the last row stays where it is.
            zoomBox_->setCurrentIndex(row == 0 ? 1 : std::min(zoomBox_->count() - 1, row + 1));
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            // One step below 1:1 is row 0, Fit, where further presses change nothing.
            zoomBox_->setCurrentIndex(std::max(0, row - 1));
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A window can be closed more than once, for instance after being shown again. The flag is
    // never reset, so closed() is sent once in the object's life.
    if (!closedSaid_) {
        closedSaid_ = true;
        emit closed();
    }
}

}  // namespace tintwell
