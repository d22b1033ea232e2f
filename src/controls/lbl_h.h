#pragma once
// Tlbl: the library's label. Courier 12 pt, fixed pitch, 18 high; keeps its
// size when its caption changes. A label with a click handler shows it by
// its cursor and emits clicked().

#include <QLabel>

namespace corvisel {

class Tlbl : public QLabel
{
    Q_OBJECT
public:
    explicit Tlbl(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace corvisel
