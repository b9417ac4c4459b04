#pragma once

#include "preview/picturereader.h"
#include "ui/common/windowtexts.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tintwell {

class PaletteGrid;
class PictureCanvas;

// The preview window: a picture before and after the tool, side by side,
// zoomed and panned together, each with its size, colour depth, number of
// colours and file size, and the result's palette as swatches. The pictures
// are read off the window's thread; one that cannot be read says so in its
// place. "Use these switches" closes it, Go! asks for the real job.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    enum class Side { Original, Result };
    // The zoom choices, in the order of the zoom box.
    enum class Zoom { Fit, Actual, Twice, FourTimes, EightTimes };

    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    // The language of what the readers say of a picture they cannot read;
    // for the pictures shown next.
    void setReaderTexts(const LangText& texts);
    // Reads the two pictures and shows them as they come.
    void showPictures(const QString& original, const QString& result);
    // Reads one side's picture, leaving the other as it is: a preview's
    // view reads the original, which the tool does not change, while the
    // tool works, so that only the result is read once it has ended.
    void readPicture(Side side, const QString& path);
    QString picturePath(Side side) const;
    // Both pictures have been read, or found unreadable.
    bool picturesRead() const;

    void setZoom(Zoom zoom);
    Zoom zoomChoice() const;
    // The scale both sides are drawn at now.
    double zoom() const;

    QScrollArea* view(Side side) const { return sides_[index(side)].area; }
    PictureCanvas* canvas(Side side) const { return sides_[index(side)].canvas; }
    // The line under a picture: its facts, or why it could not be read.
    QLabel* factsLine(Side side) const { return sides_[index(side)].facts; }
    PaletteGrid* paletteGrid() const { return palette_; }

signals:
    // Both pictures are read (or found unreadable).
    void picturesReady();
    // A side's colours have been counted.
    void coloursCounted();
    // Go! was pressed: the real job is asked for.
    void goPressed();
    // The window has closed.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Pane {
        QLabel* caption = nullptr;
        QScrollArea* area = nullptr;
        PictureCanvas* canvas = nullptr;
        QLabel* facts = nullptr;
        PictureReader* reader = nullptr;
        QString path;
        bool read = false;
        QString error;
        std::optional<PictureFacts> known;
    };
    static std::size_t index(Side side) { return side == Side::Original ? 0 : 1; }

    void addWord(QString& word, const char* builtIn, int entry);
    void pictureRead(Side side, const ReadPicture& picture);
    void colourCountArrived(Side side, const QString& path, qint64 count);
    void refreshFacts();
    void applyZoom();
    double fitZoom() const;
    // Keeps the other side's bars where this side's are.
    void followBars(Side from);

    WindowTexts texts_;
    std::array<Pane, 2> sides_;
    QLabel* zoomLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* paletteLabel_ = nullptr;
    PaletteGrid* palette_ = nullptr;
    QLabel* swatchLine_ = nullptr;
    QPushButton* useSwitchesButton_ = nullptr;
    QPushButton* goButton_ = nullptr;
    QString factsText_;
    QString countingText_;
    QString swatchText_;
    LangText readerTexts_;
    bool followingBars_ = false;
    bool closedSaid_ = false;
};

}  // namespace tintwell
