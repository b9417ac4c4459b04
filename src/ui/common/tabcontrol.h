#pragma once

#include <QPointer>
#include <QRect>
#include <QTabWidget>

#include <vector>

namespace tintwell {

// A tab widget whose clicked() comes after every page change, whether the
// user clicked a caption or code called setCurrentIndex(); a clicked()
// handler may set the page again. The current page and the captions are
// QTabWidget's own currentIndex() and tabText().
class TabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);

    // Puts `control` on `page` with its geometry measured from the tab
    // control's own top left corner, tab strip included, as the layout
    // tables give it; the control stays put when the strip's height changes.
    void place(int page, QWidget* control, const QRect& rectInTabControl);

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeAll();

    struct Placement {
        int page;
        QPointer<QWidget> control;
        QRect rect;
    };
    std::vector<Placement> placements_;
};

}  // namespace tintwell
