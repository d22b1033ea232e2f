/*
 * Sends F1 to the platform with the control's topic, and rewrites the tool tip whenever the hint
 * or its visibility changes.
 */
#include "controls/controlhelp.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/platform.h"

namespace corvisel {

bool ControlHelp::takeHelpKey(QKeyEvent *event) const
{
    if (event->key() != Qt::Key_F1)
        return false;
    platform().requestHelp(m_helpContext);
    event->accept();
    return true;
}

ControlHint::ControlHint(QWidget *control, const QString &hint) : m_control(control), m_hint(hint) { updateToolTip(); }

void ControlHint::setHint(const QString &hint)
{
    m_hint = hint;
    updateToolTip();
}

void ControlHint::setShowHint(bool show)
{
    m_showHint = show;
    updateToolTip();
}

// Hiding empties only the tool tip; m_hint keeps the text for showing it again.
void ControlHint::updateToolTip() { m_control->setToolTip(m_showHint ? m_hint : QString()); }

} // namespace corvisel
