#pragma once
// Tbtn: the library's bitmap button. Courier 12 pt, hand cursor, a
// Portuguese tool tip, 1 pixel between glyph and caption, 73 x 21, help
// topic 1; F1 asks for context help instead of reaching the key handling.

#include <QPushButton>

namespace corvisel {

class Tbtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int helpContext READ helpContext WRITE setHelpContext)
    Q_PROPERTY(QString hint READ hint WRITE setHint)
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)

public:
    explicit Tbtn(QWidget *parent = nullptr);

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    bool showHint() const { return m_showHint; }
    void setShowHint(bool show);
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
    void updateToolTip();

    int m_helpContext = 1;
    QString m_hint;
    bool m_showHint = true;
    int m_spacing = 1;
};

} // namespace corvisel
