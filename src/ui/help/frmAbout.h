#pragma once

#include <QDialog>

class QIcon;

namespace tintwell {

// The About window: the product name, its version and fixed notices, with an
// OK button that closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const QIcon& icon, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void cmdOk_Click();

private:
    void applyOuterSize();
    void centreOnParent();
};

}  // namespace tintwell
