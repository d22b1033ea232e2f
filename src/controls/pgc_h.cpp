#include "controls/pgc_h.h"

#include "controls/fonts.h"

#include <QTabBar>

namespace corvisel {

Tpgc::Tpgc(QWidget *parent)
    : QTabWidget(parent)
{
    setFont(fonts::courierDefault(font(), false));
}

void Tpgc::setTabsVisible(bool visible) { tabBar()->setVisible(visible); }

} // namespace corvisel
