#include "controls/pgc_h.h"

#include <QTabBar>

namespace corvisel {

Tpgc::Tpgc(QWidget *parent)
    : QTabWidget(parent)
{
    QFont f = font();
    f.setFamily(QStringLiteral("Courier"));
    f.setPointSize(12);
    setFont(f);
}

void Tpgc::setTabsVisible(bool visible) { tabBar()->setVisible(visible); }

} // namespace corvisel
