#include "controls/pgc_h.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QTabBar>

#include "controls/accessible.h"
#include "controls/fonts.h"
#include "controls/img_h.h"

namespace corvisel {

Tpgc::Tpgc(QWidget *parent) : QTabWidget(parent)
{
    // Screen readers read a page control with choices as a group of radio
    // buttons: nothing else of it (its tab row, its pages) reaches them.
    accessible::install();
    setFont(fonts::courierDefault(font(), false));
}

void Tpgc::setTabsVisible(bool visible) { tabBar()->setVisible(visible); }

void Tpgc::setChoices(const QList<Timg *> &choices)
{
    for (const QPointer<Timg> &choice : std::as_const(m_choices))
        if (choice)
            choice->setMarked(false);
    m_choices.clear();
    for (Timg *choice : choices) {
        m_choices.append(choice);
        accessible::setChoiceOf(choice, this);
    }
    m_marked = 0;
    m_chosen = -1;
    showMark();
}

QList<Timg *> Tpgc::choices() const
{
    QList<Timg *> list;
    for (const QPointer<Timg> &choice : m_choices)
        list.append(choice.data());
    return list;
}

int Tpgc::markedChoice() const { return m_choices.isEmpty() ? -1 : m_marked; }

void Tpgc::setChosenChoice(int index)
{
    if (index < -1 || index >= m_choices.size())
        index = -1;
    if (index == m_chosen)
        return;
    const int before = m_chosen;
    m_chosen = index;
    if (!QAccessible::isActive())
        return;
    // The one that lost the check and the one that got it.
    for (int i : {before, index}) {
        if (i < 0 || !m_choices[i])
            continue;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(m_choices[i].data(), changed);
        QAccessible::updateAccessibility(&event);
    }
}

void Tpgc::setMarkedChoice(int index)
{
    if (index < 0 || index >= m_choices.size() || index == m_marked)
        return;
    m_marked = index;
    showMark();
    announceMark();
}

void Tpgc::showMark()
{
    const bool focused = hasFocus();
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i])
            m_choices[i]->setMarked(focused && i == m_marked);
}

void Tpgc::announceMark()
{
    // A screen reader follows the mark as it would the focus.
    if (hasFocus() && m_marked < m_choices.size() && m_choices[m_marked] && QAccessible::isActive()) {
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
    // Qt tells readers of the control's own focus after this event: the
    // marked choice is announced after that, as the one with the focus.
    QMetaObject::invokeMethod(this, &Tpgc::announceMark, Qt::QueuedConnection);
}

void Tpgc::focusOutEvent(QFocusEvent *event)
{
    QTabWidget::focusOutEvent(event);
    showMark();
}

} // namespace corvisel
