/*
 * Gives a new label its height and font, leaving its width alone.
 */
#include "controls/lbl_h.h"

#include "controls/fonts.h"

namespace corvisel {

Tlbl::Tlbl(QWidget *parent) : ClickLabel(parent)
{
    resize(width(), 18);
    setFont(fonts::courierDefault(font(), true));
}

} // namespace corvisel
