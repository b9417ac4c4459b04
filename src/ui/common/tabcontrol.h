#pragma once

#include <QTabWidget>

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

signals:
    void Click();
};

}  // namespace tintwell
