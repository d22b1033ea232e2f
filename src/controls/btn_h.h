#pragma once
// Tbtn: the library's bitmap button. Courier 12 pt, hand cursor, a
// Portuguese tool tip, 1 pixel between glyph and caption, 73 x 21, help
// topic 1; F1 asks for context help instead of reaching the key handling.

#include <QPushButton>

#include "controls/controlhelp.h"

namespace corvisel {

class Tbtn : public QPushButton, public ControlHint
{
    Q_OBJECT
    Q_PROPERTY(int helpContext READ helpContext WRITE setHelpContext)
    Q_PROPERTY(QString hint READ hint WRITE setHint)
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)

public:
    explicit Tbtn(QWidget *parent = nullptr);

    // Pixels between the glyph and the caption.
    int spacing() const { return m_spacing; }
    void setSpacing(int pixels);

signals:
    // Raised for every key press the button passes to its key handling.
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_spacing = 1;
};

} // namespace corvisel
