#include "controls/pgc_h.h"

#include <QTabBar>

#include "controls/fonts.h"

namespace corvisel {

Tpgc::Tpgc(QWidget *parent)
    : QTabWidget(parent)
{
    setFont(fonts::courierDefault(font(), false));
}

void Tpgc::setTabsVisible(bool visible) { tabBar()->setVisible(visible); }

} // namespace corvisel
