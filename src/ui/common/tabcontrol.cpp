#include "ui/common/tabcontrol.h"

namespace tintwell {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this] { emit Click(); });
}

}  // namespace tintwell
