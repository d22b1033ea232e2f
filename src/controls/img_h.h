#pragma once
// Timg: the library's image control, the platform's image under a name of
// its own. Shows its picture at the top left, unscaled, unless stretched.
// A picture given as an icon of several sizes is shown from the one drawn
// for the screen's pixel ratio, so it stays sharp at every scale.
//
// A page control can mark the image as its keyboard choice: a black and
// white ring just inside the edge, seen on any picture and any skin.

#include <QIcon>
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
    // The picture at size (in pixels of the design), taken from the icon at
    // the screen's pixel ratio.
    void setPicture(const QIcon &picture, const QSize &size);
    QPixmap picture() const { return m_picture; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    bool isMarked() const { return m_marked; }
    void setMarked(bool on);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QIcon m_icon;
    QSize m_iconSize;
    QPixmap m_picture;
    bool m_stretch = false;
    bool m_autoSize = false;
    bool m_marked = false;
};

} // namespace corvisel
