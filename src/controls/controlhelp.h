#pragma once
// What the library's controls share about help. ControlHelp: the help topic
// (HelpContext, 1 unless set) that F1 asks for. ControlHint: that, and a
// hint shown as the control's tool tip while ShowHint is on. A control
// inherits one of them beside its Qt widget class.

#include <QString>

class QKeyEvent;
class QWidget;

namespace corvisel {

class ControlHelp
{
public:
    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }

protected:
    ControlHelp() = default;
    ~ControlHelp() = default;
    // F1 asks for help on the control's topic and is taken; true when the
    // key was F1, which then goes no further.
    bool takeHelpKey(QKeyEvent *event) const;

private:
    int m_helpContext = 1;
};

class ControlHint : public ControlHelp
{
public:
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    bool showHint() const { return m_showHint; }
    void setShowHint(bool show);

protected:
    // control: the widget itself, whose tool tip shows the hint.
    ControlHint(QWidget *control, const QString &hint);
    ~ControlHint() = default;

private:
    void updateToolTip();

    QWidget *m_control;
    QString m_hint;
    bool m_showHint = true;
};

} // namespace corvisel
