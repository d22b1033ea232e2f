#include "controls/btn_h.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "controls/fonts.h"
#include "texts/texts.h"

namespace corvisel {

Tbtn::Tbtn(QWidget *parent) : QPushButton(parent), ControlHint(this, toUi(texts::buttonHint()))
{
    setCursor(Qt::PointingHandCursor);
    setFont(fonts::courierDefault(font(), false));
    resize(73, 21);
    // Enter clicks the focused button, as on the platform the library
    // comes from, also outside dialogs.
    setAutoDefault(true);
}

void Tbtn::setSpacing(int pixels)
{
    m_spacing = pixels;
    updateGeometry();
    update();
}

void Tbtn::keyPressEvent(QKeyEvent *event)
{
    if (takeHelpKey(event))
        return;
    emit keyDown(event->key());
    QPushButton::keyPressEvent(event);
}

void Tbtn::paintEvent(QPaintEvent *)
{
    // The frame comes from the style; glyph and caption are laid out here,
    // centred together with m_spacing pixels between them.
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QIcon glyph = option.icon;
    const QString caption = option.text;
    option.icon = QIcon();
    option.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize glyphSize = glyph.isNull() ? QSize() : iconSize();
    const int textWidth =
        caption.isEmpty() ? 0 : option.fontMetrics.horizontalAdvance(QString(caption).remove(QLatin1Char('&')));
    const int gap = (!glyph.isNull() && !caption.isEmpty()) ? m_spacing : 0;
    const int total = glyphSize.width() + gap + textWidth;
    int x = content.left() + (content.width() - total) / 2;
    if (!glyph.isNull()) {
        const QRect r(x, content.top() + (content.height() - glyphSize.height()) / 2, glyphSize.width(),
                      glyphSize.height());
        glyph.paint(&p, r, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += glyphSize.width() + gap;
    }
    if (!caption.isEmpty()) {
        // The style draws the caption, in the colour the skin gives the
        // button's state (focused, pressed, disabled).
        QStyleOptionButton label = option;
        label.text = caption;
        label.rect = QRect(x, content.top(), textWidth + 2, content.height());
        p.drawControl(QStyle::CE_PushButtonLabel, label);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace corvisel
