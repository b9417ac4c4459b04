#pragma once

#include "ui/common/windowtexts.h"

#include <QDialog>

class QIcon;

namespace tintwell {

// The About window: the product name, its version and fixed notices, with an
// OK button that closes it. `licenceFile` is the licence text this copy came
// with, which the notice names; empty: none (a build folder).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const QIcon& icon, const QString& licenceFile = {}, QWidget* parent = nullptr);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void okClicked();

private:
    void applyOuterSize();
    void centreOnParent();

    WindowTexts texts_;  // the title only: the window's contents are never translated
};

}  // namespace tintwell
