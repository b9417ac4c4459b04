#pragma once

#include <QLabel>
#include <QString>


namespace tintwell {

// A boxed label for a path. A path too long for the box is cut in the
// middle, so that its start (the drive or home) and its end (the file name)
// stay in sight, and the whole path shows as the tooltip. text() is always
// the whole path: tests, UI automation and screen readers read that.
class PathLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr);

    // What the box shows for its text at its present size: the text itself,
    // or the text with a stretch of its middle replaced by an ellipsis.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect textRoom() const;
    bool fits(const QString& text) const;
};

}  // namespace tintwell
