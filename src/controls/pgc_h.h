#pragma once
// Tpgc: the library's page control. Courier 12 pt, help topic 1. Pages can
// hide their tabs, so only the page's content shows inside the frame.
//
// A page may offer choices (pictures that act when clicked, such as flags):
// while the page control has the focus, Left and Right move a mark between
// them and Space picks the marked one, exactly as a click on it would. The
// choices take no Tab stop of their own; Enter and Tab keep their meaning.

#include <QList>
#include <QPointer>
#include <QTabWidget>

#include "controls/controlhelp.h"

namespace corvisel {

class Timg;

class Tpgc : public QTabWidget, public ControlHelp
{
    Q_OBJECT
    Q_PROPERTY(int helpContext READ helpContext WRITE setHelpContext)
    Q_PROPERTY(int markedChoice READ markedChoice WRITE setMarkedChoice)

public:
    explicit Tpgc(QWidget *parent = nullptr);

    // Hides or shows the tab row (every page's tab at once).
    void setTabsVisible(bool visible);

    // The pictures the keyboard chooses between, in the order Left and
    // Right walk them.
    void setChoices(const QList<Timg *> &choices);
    QList<Timg *> choices() const;
    // The choice the mark is on (shown only while the control has the
    // focus); -1 without choices.
    int markedChoice() const;
    void setMarkedChoice(int index);
    // The choice in force (the language in use, for the flags), which
    // screen readers read as checked; -1 for none.
    int chosenChoice() const { return m_chosen; }
    void setChosenChoice(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showMark();
    void announceMark();

    QList<QPointer<Timg>> m_choices;
    int m_marked = 0;
    int m_chosen = -1;
};

} // namespace corvisel
