#include "controls/pgc_h.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QTabBar>

#include "controls/fonts.h"
#include "controls/img_h.h"

namespace corvisel {

Tpgc::Tpgc(QWidget *parent) : QTabWidget(parent) { setFont(fonts::courierDefault(font(), false)); }

void Tpgc::setTabsVisible(bool visible) { tabBar()->setVisible(visible); }

void Tpgc::setChoices(const QList<Timg *> &choices)
{
    for (const QPointer<Timg> &choice : std::as_const(m_choices))
        if (choice)
            choice->setMarked(false);
    m_choices.clear();
    for (Timg *choice : choices)
        m_choices.append(choice);
    m_marked = 0;
    showMark();
}

int Tpgc::markedChoice() const { return m_choices.isEmpty() ? -1 : m_marked; }

void Tpgc::setMarkedChoice(int index)
{
    if (index < 0 || index >= m_choices.size() || index == m_marked)
        return;
    m_marked = index;
    showMark();
}

void Tpgc::showMark()
{
    const bool focused = hasFocus();
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i])
            m_choices[i]->setMarked(focused && i == m_marked);
    // A screen reader follows the mark as it would the focus.
    if (focused && m_marked < m_choices.size() && m_choices[m_marked] && QAccessible::isActive()) {
        QAccessibleEvent event(m_choices[m_marked].data(), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void Tpgc::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && !m_choices.isEmpty()) {
        switch (event->key()) {
        case Qt::Key_Left:
            setMarkedChoice(m_marked - 1);
            event->accept();
            return;
        case Qt::Key_Right:
            setMarkedChoice(m_marked + 1);
            event->accept();
            return;
        case Qt::Key_Space:
            event->accept();
            if (!event->isAutoRepeat() && m_choices[m_marked])
                m_choices[m_marked]->click();
            return;
        default:
            break;
        }
    }
    QTabWidget::keyPressEvent(event);
}

void Tpgc::focusInEvent(QFocusEvent *event)
{
    QTabWidget::focusInEvent(event);
    showMark();
}

void Tpgc::focusOutEvent(QFocusEvent *event)
{
    QTabWidget::focusOutEvent(event);
    showMark();
}

} // namespace corvisel
