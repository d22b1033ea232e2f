#pragma once
// Tmsc: the one-line text field with input rules of its own. Thirteen
// properties say which characters may be typed, whether the text is a code,
// which characters may not stand twice in a row, and how the text is tidied
// and padded when the user leaves the field. The rules themselves live in
// msc_rules.h; this class wires them to the Qt line edit.

#include <QClipboard>
#include <QLineEdit>

#include "controls/controlhelp.h"
#include "controls/msc_rules.h"
#include "texts/text.h"

namespace corvisel {

class Tmsc : public QLineEdit, public ControlHint
{
    Q_OBJECT
    // The thirteen published properties, in their stored order.
    Q_PROPERTY(corvisel::msc::TAlignment Alignment READ alignmentMode WRITE setAlignmentMode)
    Q_PROPERTY(bool EspacoDuplo READ espacoDuplo WRITE setEspacoDuplo)
    Q_PROPERTY(bool EspacoInicial READ espacoInicial WRITE setEspacoInicial)
    Q_PROPERTY(bool Espacos READ espacos WRITE setEspacos)
    Q_PROPERTY(bool Letras READ letras WRITE setLetras)
    Q_PROPERTY(bool Acentos READ acentos WRITE setAcentos)
    Q_PROPERTY(bool Livre READ livre WRITE setLivre)
    Q_PROPERTY(bool Numeros READ numeros WRITE setNumeros)
    Q_PROPERTY(QByteArray CaractersPermitidos READ caractersPermitidos WRITE setCaractersPermitidos)
    Q_PROPERTY(QByteArray DuplasNegadas READ duplasNegadas WRITE setDuplasNegadas)
    Q_PROPERTY(bool Codigo READ codigo WRITE setCodigo)
    Q_PROPERTY(bool ComZeros READ comZeros WRITE setComZeros)
    Q_PROPERTY(bool Password READ password WRITE setPassword)

public:
    explicit Tmsc(QWidget *parent = nullptr);
    ~Tmsc() override;

    msc::TAlignment alignmentMode() const;
    void setAlignmentMode(msc::TAlignment value);
    bool espacoDuplo() const;
    void setEspacoDuplo(bool value);
    bool espacoInicial() const;
    void setEspacoInicial(bool value);
    bool espacos() const;
    void setEspacos(bool value);
    bool letras() const;
    void setLetras(bool value);
    bool acentos() const;
    void setAcentos(bool value);
    bool livre() const;
    void setLivre(bool value);
    bool numeros() const;
    void setNumeros(bool value);
    QByteArray caractersPermitidos() const;
    void setCaractersPermitidos(const QByteArray &value);
    QByteArray duplasNegadas() const;
    void setDuplasNegadas(const QByteArray &value);
    bool codigo() const;
    void setCodigo(bool value);
    bool comZeros() const;
    void setComZeros(bool value);
    bool password() const;
    void setPassword(bool value);

    // Inherited values the rules read.
    msc::TEditCharCase charCase() const;
    void setCharCase(msc::TEditCharCase value);
    bool autoSelect() const;
    void setAutoSelect(bool value);
    // The field's MaxLength: 0 means no limit. It limits typing and pasting;
    // text set by the program is never cut. The base's own maxLength() stays
    // at its largest value and is not meant to be changed.
    int maxLengthValue() const;
    void setMaxLengthValue(int value);

    // The text as Windows-1252 bytes; setting it puts exactly these
    // characters into the field, unfiltered.
    Text text1252() const;
    void setText1252(const Text &value);
    // The whole of the last text too long to show that was set, kept while
    // the field shows something else, since undo may bring its cut display
    // back (null when none was set).
    Text longText() const;
    // Password mode's private plain copy.
    Text plainCopy() const;

    // Puts exactly these characters into the field, unfiltered. Putting in
    // the text that is already there leaves the modified flag alone (the
    // base's setText would clear it).
    void setText(const QString &text);

    // The field's paste: the clipboard's text (the selection buffer for
    // QClipboard::Selection) up to its first character below 32, unfiltered,
    // replaces the selection; no text on the clipboard deletes the selection.
    // Every way of pasting into the field comes here.
    void pasteFrom(QClipboard::Mode mode = QClipboard::Clipboard);

    // The clipboard's text as the paste takes it.
    static QString clipboardLine(QClipboard::Mode mode = QClipboard::Clipboard);

signals:
    // Every key the field passes on to its base key handling (F1 never).
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool event(QEvent *event) override;

private:
    void typeCharacter(char32_t ch);
    void insertTyped(const QString &s);
    void runExitSteps();
    void applyAlignment();

    struct Private;
    Private *d;
};

} // namespace corvisel
