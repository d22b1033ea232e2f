#pragma once
// Timg: the library's image control, the platform's image under a name of
// its own. Shows its picture at the top left, unscaled, unless stretched.

#include <QPixmap>

#include "controls/clicklabel.h"

namespace corvisel {

class Timg : public ClickLabel
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit Timg(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

private:
    void refresh();

    QPixmap m_picture;
    bool m_stretch = false;
    bool m_autoSize = false;
};

} // namespace corvisel
