#include "ui/common/classicfont.h"

#include "ui/common/drawnpictures.h"

#include <QApplication>
#include <QFont>

namespace tintwell {

void useClassicDialogFont(QApplication &application) {
  QFont font = application.font();
  font.setFamilies(
      {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
       QStringLiteral("Tahoma"), QStringLiteral("Arial"),
       QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
       QStringLiteral("DejaVu Sans"), font.family()});
  font.setPointSizeF(8.25);
  application.setFont(font);
}

void useProgramLook(QApplication &application) {
  useDrawnPicturesStyle(application);
  useClassicDialogFont(application);
}

} // namespace tintwell
