#pragma once

#include <QPointer>
#include <QRect>
#include <QTabWidget>

#include <vector>

namespace tintwell {

// A tab widget that speaks the windows' terms: Tab is the current page,
// TabCaption a page's caption, and Click comes after every page change,
// whether the user clicked a caption or code set Tab. A Click handler may set
// Tab again.
class TabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);

    int Tab() const { return currentIndex(); }
    void setTab(int page) { setCurrentIndex(page); }
    QString TabCaption(int page) const { return tabText(page); }
    void setTabCaption(int page, const QString& caption) { setTabText(page, caption); }

    // Puts `control` on `page` with its geometry measured from the tab
    // control's own top left corner, tab strip included, as the layout
    // tables give it; the control stays put when the strip's height changes.
    void place(int page, QWidget* control, const QRect& rectInTabControl);

signals:
    void Click();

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
