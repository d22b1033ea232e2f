#include "controls/msc_h.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <limits>

#include "controls/fonts.h"
#include "platform/platform.h"
#include "controls/messagebox.h"
#include "texts/texts.h"

namespace corvisel {

struct Tmsc::Private {
    msc::Props props;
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
    setFont(fonts::courierDefault(font(), true));
    resize(121, 21);
    // The field's own MaxLength (0, no limit) governs typing; the line
    // edit's limit must never cut text that is pasted or set.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    // Dropped text would bypass the rules; the field takes none.
    setAcceptDrops(false);
    applyAlignment();
}

Tmsc::~Tmsc() { delete d; }

// --- Properties ------------------------------------------------------------

Tmsc::TAlignment Tmsc::alignmentMode() const { return TAlignment(d->props.alignment); }

void Tmsc::setAlignmentMode(TAlignment v)
{
    if (msc::Alignment(v) == d->props.alignment)
        return;
    if (v == taCenter && d->props.codigo) {
        MessageBox::plain(texts::codeAlignmentRefused());
        return;
    }
    d->props.alignment = msc::Alignment(v);
    applyAlignment();
}

bool Tmsc::espacoDuplo() const { return d->props.espacoDuplo; }

void Tmsc::setEspacoDuplo(bool v)
{
    if (v == d->props.espacoDuplo)
        return;
    if (d->props.codigo) {
        MessageBox::plain(texts::codeSpacesRefused());
        return;
    }
    d->props.espacoDuplo = v;
}

bool Tmsc::espacoInicial() const { return d->props.espacoInicial; }

void Tmsc::setEspacoInicial(bool v)
{
    if (v == d->props.espacoInicial)
        return;
    if (d->props.codigo) {
        MessageBox::plain(texts::codeSpacesRefused());
        return;
    }
    d->props.espacoInicial = v;
}

bool Tmsc::espacos() const { return d->props.espacos; }

void Tmsc::setEspacos(bool v)
{
    if (v == d->props.espacos)
        return;
    if (d->props.codigo) {
        MessageBox::plain(texts::codeSpacesRefused());
        return;
    }
    d->props.espacos = v;
}

bool Tmsc::letras() const { return d->props.letras; }

void Tmsc::setLetras(bool v)
{
    if (v == d->props.letras)
        return;
    d->props.letras = v;
    if (!v)
        d->props.acentos = false;
}

bool Tmsc::acentos() const { return d->props.acentos; }

void Tmsc::setAcentos(bool v)
{
    if (v == d->props.acentos)
        return;
    if (d->props.codigo) {
        MessageBox::plain(texts::codeAccentsRefused());
        return;
    }
    d->props.acentos = v;
    if (v)
        d->props.letras = true;
}

bool Tmsc::livre() const { return d->props.livre; }
void Tmsc::setLivre(bool v) { d->props.livre = v; }
bool Tmsc::numeros() const { return d->props.numeros; }
void Tmsc::setNumeros(bool v) { d->props.numeros = v; }
QByteArray Tmsc::caractersPermitidos() const { return d->props.caractersPermitidos; }
void Tmsc::setCaractersPermitidos(const QByteArray &v) { d->props.caractersPermitidos = v; }
QByteArray Tmsc::duplasNegadas() const { return d->props.duplasNegadas; }
void Tmsc::setDuplasNegadas(const QByteArray &v) { d->props.duplasNegadas = v; }

bool Tmsc::codigo() const { return d->props.codigo; }

void Tmsc::setCodigo(bool v)
{
    if (v == d->props.codigo)
        return;
    d->props.codigo = v;
    if (v) {
        d->props.charCase = msc::ecUpperCase;
        d->props.espacoInicial = false;
        d->props.espacoDuplo = false;
        d->props.acentos = false;
    }
}

bool Tmsc::comZeros() const { return d->props.comZeros; }
void Tmsc::setComZeros(bool v) { d->props.comZeros = v; }
bool Tmsc::password() const { return d->props.password; }
void Tmsc::setPassword(bool v) { d->props.password = v; }
Tmsc::TEditCharCase Tmsc::charCase() const { return TEditCharCase(d->props.charCase); }
void Tmsc::setCharCase(TEditCharCase v) { d->props.charCase = msc::CharCase(v); }
bool Tmsc::autoSelect() const { return d->autoSelect; }
void Tmsc::setAutoSelect(bool v) { d->autoSelect = v; }
int Tmsc::maxLengthValue() const { return d->maxLength; }
void Tmsc::setMaxLengthValue(int v) { d->maxLength = qMax(0, v); }
int Tmsc::helpContext() const { return d->helpContext; }
void Tmsc::setHelpContext(int v) { d->helpContext = v; }
QString Tmsc::hint() const { return d->hint; }

void Tmsc::setHint(const QString &v)
{
    d->hint = v;
    setToolTip(d->showHint ? v : QString());
}

bool Tmsc::showHint() const { return d->showHint; }

void Tmsc::setShowHint(bool v)
{
    d->showHint = v;
    setToolTip(v ? d->hint : QString());
}

Text Tmsc::text1252() const { return fromUi(text()); }
void Tmsc::setText1252(const Text &v) { setText(toUi(v)); }
Text Tmsc::plainCopy() const { return d->plain; }
const msc::Props &Tmsc::rules() const { return d->props; }

void Tmsc::setText(const QString &value)
{
    if (value == text())
        return;
    QLineEdit::setText(value);
}

void Tmsc::applyAlignment()
{
    Qt::Alignment h = Qt::AlignLeft;
    if (d->props.alignment == msc::taRightJustify)
        h = Qt::AlignRight;
    else if (d->props.alignment == msc::taCenter)
        h = Qt::AlignHCenter;
    setAlignment(h | Qt::AlignVCenter);
}

// --- Paste -----------------------------------------------------------------

QString Tmsc::clipboardLine(QClipboard::Mode mode)
{
    const QString all = platform().clipboardText(mode);
    qsizetype end = 0;
    while (end < all.size() && all.at(end).unicode() >= 32)
        ++end;
    // The clipboard's text as single-byte Windows-1252 characters.
    return toUi(fromUi(all.left(end)));
}

void Tmsc::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    QString line = clipboardLine(mode);
    if (d->maxLength > 0) {
        const qsizetype room = d->maxLength - (text().size() - selectedText().size());
        line.truncate(qMax<qsizetype>(0, room));
    }
    if (line.isEmpty() && !hasSelectedText())
        return;
    insert(line);
}

// --- Typing ----------------------------------------------------------------

void Tmsc::insertTyped(const QString &s)
{
    if (d->maxLength > 0 && text().size() - selectedText().size() + s.size() > d->maxLength)
        return;
    insert(s);
}

void Tmsc::typeCharacter(char32_t ch)
{
    const int byte = ch < 32 ? int(ch) : cp1252Byte(ch);
    if (byte < 0) {
        // No Windows-1252 byte: an "other" character.
        if (!d->props.livre) {
            MessageBox::plainUi(msc::unmappedRefusedMessage(ch));
            return;
        }
        if (isReadOnly())
            return;
        if (d->props.password) {
            d->plain.append('?');
            insertTyped(QStringLiteral("*"));
        } else {
            insertTyped(QString::fromUcs4(&ch, 1));
        }
        return;
    }

    const msc::KeyResult r = msc::filterKey(d->props, static_cast<unsigned char>(byte), &d->plain);
    if (!r.message.isEmpty())
        MessageBox::plain(r.message);
    if (r.discard)
        return;

    switch (r.ch) {
    case 1: // Ctrl+A
        selectAll();
        return;
    case 3: // Ctrl+C
        copy();
        return;
    default:
        break;
    }
    if (isReadOnly())
        return;
    switch (r.ch) {
    case 8:
        backspace();
        return;
    case 22: // Ctrl+V
        pasteFrom(QClipboard::Clipboard);
        return;
    case 24: // Ctrl+X
        cut();
        return;
    case 26: // Ctrl+Z
        undo();
        return;
    default:
        break;
    }
    if (r.ch < 32)
        return; // the edit box inserts no other control character

    QString s = (int(r.ch) == byte) ? QString::fromUcs4(&ch, 1) : toUi(Text(1, char(r.ch)));
    if (!d->props.password && s.size() == 1) {
        // The edit box's own case conversion.
        if (d->props.charCase == msc::ecUpperCase)
            s = QString(s.at(0).toUpper());
        else if (d->props.charCase == msc::ecLowerCase)
            s = QString(s.at(0).toLower());
    }
    insertTyped(s);
}

void Tmsc::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_F1) {
        platform().requestHelp(d->helpContext);
        e->accept();
        return;
    }
    emit keyDown(key);
    e->accept();

    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;

    // Enter and Escape stay in the field and are dropped there.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return;

    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QLineEdit::keyPressEvent(e);
        return;
    case Qt::Key_Backspace:
        typeCharacter(8);
        return;
    default:
        break;
    }

    // Ctrl+letter types the control character of that letter (Ctrl+X is 24).
    if ((mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier))
        && key >= Qt::Key_A && key <= Qt::Key_Z) {
        typeCharacter(char32_t(key - Qt::Key_A + 1));
        return;
    }

    if (e->matches(QKeySequence::Paste)) { // Shift+Insert and the like
        pasteFrom(QClipboard::Clipboard);
        return;
    }

    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }

    const QString t = e->text();
    const bool altOnly = bool(mods & (Qt::AltModifier | Qt::MetaModifier)) && !(mods & Qt::ControlModifier);
    if (t.isEmpty() || altOnly) {
        // No character (or an Alt combination, which types none): the base
        // key handling, which ignores what it does not know.
        QLineEdit::keyPressEvent(e);
        return;
    }
    for (char32_t ch : t.toUcs4()) {
        if (ch == 127)
            continue;
        typeCharacter(ch);
    }
}

void Tmsc::inputMethodEvent(QInputMethodEvent *e)
{
    if (e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The pre-edit part goes to the base; the committed characters are
    // typed one by one through the filter.
    QInputMethodEvent preedit(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&preedit);
    const QString commit = e->commitString();
    for (char32_t ch : commit.toUcs4())
        typeCharacter(ch);
    e->accept();
}

// --- Focus -----------------------------------------------------------------

void Tmsc::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    switch (e->reason()) {
    case Qt::MouseFocusReason:
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            return;
        break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        break;
    default:
        return; // the window coming back or a popup closing: no new entry
    }
    if (d->autoSelect)
        selectAll();
}

void Tmsc::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::OtherFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        return;
    }
    // Only when another control of the same window takes the focus.
    QWidget *next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window())
        return;
    if (!isModified() || isReadOnly())
        return;
    runExitSteps();
}

void Tmsc::runExitSteps()
{
    const msc::ExitResult r = msc::exitSteps(d->props, text1252(), d->maxLength);
    if (r.changed)
        QLineEdit::setText(toUi(r.text));
    for (const Text &m : r.messages)
        MessageBox::plain(m);
    if (r.refocus && isVisible() && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
        if (d->autoSelect)
            selectAll();
    }
}

// --- Mouse and menu --------------------------------------------------------

void Tmsc::mousePressEvent(QMouseEvent *e) { QLineEdit::mousePressEvent(e); }

void Tmsc::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton) {
        // The base would insert the selection buffer unfiltered and
        // untrimmed; the field's paste takes its place.
        if (QGuiApplication::clipboard()->supportsSelection() && rect().contains(e->position().toPoint()))
            pasteFrom(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void Tmsc::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    // The base menu's Paste is the entry with the base's own caption.
    const QString pasteCaption = QLineEdit::tr("&Paste");
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste") || a->text().startsWith(pasteCaption)) {
            a->setObjectName(QStringLiteral("edit-paste"));
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
            a->setEnabled(!isReadOnly());
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
}

bool Tmsc::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the field keeps for itself, ahead of any window shortcut.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F1) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

} // namespace corvisel
