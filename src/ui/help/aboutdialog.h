#pragma once

#include "ui/common/windowtexts.h"

#include <QDialog>
#include <map>
#include <QStringList>

class QIcon;

namespace tintwell {

// The About window: the product name, its version and notices in the
// current language, with an OK button that closes it. `licenceFile` is the
// licence text this copy came with, which the notice names; empty: none (a
// build folder). A text longer than its box (a long translation, many
// languages in the credit) wraps, and the window grows to show it.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const QIcon& icon, const QString& licenceFile = {}, QWidget* parent = nullptr);

    void applyLanguage(const LangText& texts);
    // The translations that ship, by their own names ("Deutsch"), which the
    // credit names.
    void setTranslations(const QStringList& ownNames);
    const WindowTexts& texts() const { return texts_; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void okClicked();

private:
    void applyOuterSize();
    void centreOnParent();
    void showTexts();
    void layOut();

    WindowTexts texts_;
    // What the language gives, before the program fills in its part.
    std::map<int, QString> patterns_;  // by entry
    QString licenceFile_;
    QStringList translations_;
    int extraHeight_ = 0;  // pixels the wrapped texts need beyond the classic layout
};

}  // namespace tintwell
