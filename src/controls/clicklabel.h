#pragma once
// ClickLabel: a label that reports a click, the left button pressed and
// released over it. The library's label (Tlbl) and image (Timg) build on it.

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
};

} // namespace corvisel
