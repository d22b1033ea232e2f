// Placeholder: properties are stored, no rule runs yet.
#include "controls/msc_h.h"

#include <QKeyEvent>

#include "texts/texts.h"

namespace corvisel {

struct Tmsc::Private {
    TAlignment alignment = taLeftJustify;
    bool espacoDuplo = false, espacoInicial = false, espacos = true, letras = false, acentos = false,
         livre = false, numeros = false, codigo = false, comZeros = false, password = false;
    QByteArray permitidos, duplas;
    TEditCharCase charCase = ecNormal;
    bool autoSelect = true;
    int maxLength = 0;
    int helpContext = 1;
    QString hint;
    bool showHint = true;
    Text plain;
};

Tmsc::Tmsc(QWidget *parent) : QLineEdit(parent), d(new Private)
{
    d->hint = toUi(texts::fieldHint());
    setToolTip(d->hint);
    QFont f = font();
    f.setFamily(QStringLiteral("Courier"));
    f.setPointSize(12);
    f.setFixedPitch(true);
    setFont(f);
    resize(121, 21);
}

Tmsc::~Tmsc() { delete d; }

Tmsc::TAlignment Tmsc::alignmentMode() const { return d->alignment; }
void Tmsc::setAlignmentMode(TAlignment v) { d->alignment = v; }
bool Tmsc::espacoDuplo() const { return d->espacoDuplo; }
void Tmsc::setEspacoDuplo(bool v) { d->espacoDuplo = v; }
bool Tmsc::espacoInicial() const { return d->espacoInicial; }
void Tmsc::setEspacoInicial(bool v) { d->espacoInicial = v; }
bool Tmsc::espacos() const { return d->espacos; }
void Tmsc::setEspacos(bool v) { d->espacos = v; }
bool Tmsc::letras() const { return d->letras; }
void Tmsc::setLetras(bool v) { d->letras = v; }
bool Tmsc::acentos() const { return d->acentos; }
void Tmsc::setAcentos(bool v) { d->acentos = v; }
bool Tmsc::livre() const { return d->livre; }
void Tmsc::setLivre(bool v) { d->livre = v; }
bool Tmsc::numeros() const { return d->numeros; }
void Tmsc::setNumeros(bool v) { d->numeros = v; }
QByteArray Tmsc::caractersPermitidos() const { return d->permitidos; }
void Tmsc::setCaractersPermitidos(const QByteArray &v) { d->permitidos = v; }
QByteArray Tmsc::duplasNegadas() const { return d->duplas; }
void Tmsc::setDuplasNegadas(const QByteArray &v) { d->duplas = v; }
bool Tmsc::codigo() const { return d->codigo; }
void Tmsc::setCodigo(bool v) { d->codigo = v; }
bool Tmsc::comZeros() const { return d->comZeros; }
void Tmsc::setComZeros(bool v) { d->comZeros = v; }
bool Tmsc::password() const { return d->password; }
void Tmsc::setPassword(bool v) { d->password = v; }
Tmsc::TEditCharCase Tmsc::charCase() const { return d->charCase; }
void Tmsc::setCharCase(TEditCharCase v) { d->charCase = v; }
bool Tmsc::autoSelect() const { return d->autoSelect; }
void Tmsc::setAutoSelect(bool v) { d->autoSelect = v; }
int Tmsc::maxLengthValue() const { return d->maxLength; }
void Tmsc::setMaxLengthValue(int v) { d->maxLength = v; }
int Tmsc::helpContext() const { return d->helpContext; }
void Tmsc::setHelpContext(int v) { d->helpContext = v; }
QString Tmsc::hint() const { return d->hint; }
void Tmsc::setHint(const QString &v) { d->hint = v; setToolTip(d->showHint ? v : QString()); }
bool Tmsc::showHint() const { return d->showHint; }
void Tmsc::setShowHint(bool v) { d->showHint = v; setToolTip(v ? d->hint : QString()); }
Text Tmsc::text1252() const { return fromUi(text()); }
void Tmsc::setText1252(const Text &v) { setText(toUi(v)); }
Text Tmsc::plainCopy() const { return d->plain; }

void Tmsc::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
void Tmsc::focusInEvent(QFocusEvent *e) { QLineEdit::focusInEvent(e); }
void Tmsc::focusOutEvent(QFocusEvent *e) { QLineEdit::focusOutEvent(e); }
void Tmsc::mousePressEvent(QMouseEvent *e) { QLineEdit::mousePressEvent(e); }
void Tmsc::mouseReleaseEvent(QMouseEvent *e) { QLineEdit::mouseReleaseEvent(e); }
void Tmsc::contextMenuEvent(QContextMenuEvent *e) { QLineEdit::contextMenuEvent(e); }
void Tmsc::inputMethodEvent(QInputMethodEvent *e) { QLineEdit::inputMethodEvent(e); }
bool Tmsc::event(QEvent *e) { return QLineEdit::event(e); }

} // namespace corvisel
