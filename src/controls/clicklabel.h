#pragma once
// ClickLabel: a label that reports a click, the left button pressed and
// released over it. The library's label (Tlbl) and image (Timg) build on it.
// Given a Tab stop (a focus policy with Qt::TabFocus), it is a link for the
// keyboard too: Enter or Space does what a click does. The skins draw the
// About box's lines inverted while they have the focus, and only then
// (filled with their text's colour, their text in the window's), as a
// focused button is filled.

#include <QLabel>

namespace corvisel {

class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);

    // Does what a click does (the keyboard's and screen readers' way in).
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace corvisel
