#pragma once
// Tlbl: the library's label. Courier 12 pt, fixed pitch, 18 high; keeps its
// size when its caption changes. A label with a click handler shows it by
// its cursor; every label emits clicked().

#include "controls/clicklabel.h"

namespace corvisel {

class Tlbl : public ClickLabel
{
    Q_OBJECT
public:
    explicit Tlbl(QWidget *parent = nullptr);
};

} // namespace corvisel
