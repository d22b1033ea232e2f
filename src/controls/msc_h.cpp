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

#include "controls/accessible.h"
#include "controls/fonts.h"
#include "platform/platform.h"
#include "controls/messagebox.h"
#include "texts/texts.h"

namespace corvisel {

struct Tmsc::Private {
    msc::Props props;
    bool autoSelect = true;
    int maxLength = 0;
    Text plain;
    // A text too long to show: kept whole here while the field shows it
    // cut (shown), until the field's text changes.
    Text full;
    QString shown;
};

Tmsc::Tmsc(QWidget *parent) : QLineEdit(parent), ControlHint(this, toUi(texts::fieldHint())), d(new Private)
{
    setFont(fonts::courierDefault(font(), true));
    resize(121, 21);
    // The field's own MaxLength (0, no limit) governs typing; the line
    // edit's limit must never cut text that is pasted or set.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    // Dropped text would bypass the rules; the field takes none.
    setAcceptDrops(false);
    applyAlignment();
    // Screen readers' text queries are answered by the library (see
    // accessible.h).
    accessible::install();
}

Tmsc::~Tmsc() { delete d; }

// --- Properties ------------------------------------------------------------

namespace {

// Sets one of the flags a code keeps to itself: nothing happens when the
// flag already has the value, and while the field is a code the change is
// refused with the message. True when the flag was changed.
bool setUnlessCode(msc::Props &props, bool msc::Props::*flag, bool value, Text (*refused)())
{
    if (props.*flag == value)
        return false;
    if (props.codigo) {
        MessageBox::plain(refused());
        return false;
    }
    props.*flag = value;
    return true;
}

} // namespace

msc::TAlignment Tmsc::alignmentMode() const { return d->props.alignment; }

void Tmsc::setAlignmentMode(msc::TAlignment v)
{
    if (v == d->props.alignment)
        return;
    if (v == msc::taCenter && d->props.codigo) {
        MessageBox::plain(texts::codeAlignmentRefused());
        return;
    }
    d->props.alignment = v;
    applyAlignment();
}

bool Tmsc::espacoDuplo() const { return d->props.espacoDuplo; }
void Tmsc::setEspacoDuplo(bool v) { setUnlessCode(d->props, &msc::Props::espacoDuplo, v, texts::codeSpacesRefused); }

bool Tmsc::espacoInicial() const { return d->props.espacoInicial; }
void Tmsc::setEspacoInicial(bool v)
{
    setUnlessCode(d->props, &msc::Props::espacoInicial, v, texts::codeSpacesRefused);
}

bool Tmsc::espacos() const { return d->props.espacos; }
void Tmsc::setEspacos(bool v) { setUnlessCode(d->props, &msc::Props::espacos, v, texts::codeSpacesRefused); }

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
    if (setUnlessCode(d->props, &msc::Props::acentos, v, texts::codeAccentsRefused) && v)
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
msc::TEditCharCase Tmsc::charCase() const { return d->props.charCase; }
void Tmsc::setCharCase(msc::TEditCharCase v) { d->props.charCase = v; }
bool Tmsc::autoSelect() const { return d->autoSelect; }
void Tmsc::setAutoSelect(bool v) { d->autoSelect = v; }
int Tmsc::maxLengthValue() const { return d->maxLength; }
void Tmsc::setMaxLengthValue(int v) { d->maxLength = qMax(0, v); }

Text Tmsc::text1252() const
{
    if (!d->full.isNull() && text() == d->shown)
        return d->full;
    return fromUi(text());
}

void Tmsc::setText1252(const Text &v)
{
    if (v.size() > DisplayLimit) {
        d->full = v;
        d->shown = elidedUi(v);
        setText(d->shown);
        setCursorPosition(0); // its beginning in view
        return;
    }
    d->full = Text();
    d->shown.clear();
    setText(toUi(v));
}
Text Tmsc::longText() const { return d->full; }

Text Tmsc::plainCopy() const { return d->plain; }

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
    case msc::CtrlA:
        selectAll();
        return;
    case msc::CtrlC:
        copy();
        return;
    default:
        break;
    }
    if (isReadOnly())
        return;
    switch (r.ch) {
    case msc::Backspace:
        backspace();
        return;
    case msc::CtrlV:
        pasteFrom(QClipboard::Clipboard);
        return;
    case msc::CtrlX:
        cut();
        return;
    case msc::CtrlZ:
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

namespace {

// The Latin letter key (Qt::Key_A to Qt::Key_Z) of a key event, whatever the
// keyboard layout, as shortcuts find it: the key itself when it is a Latin
// letter, otherwise the letter that a US layout puts on the same key. 0 for
// a key that is no letter.
int latinLetterKey(const QKeyEvent *e)
{
    const int key = e->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    return platform().latinLetterKey(e->nativeScanCode(), e->nativeVirtualKey());
}

} // namespace

void Tmsc::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (takeHelpKey(e))
        return;
    emit keyDown(key);
    e->accept();

    // The keypad and the X11 group switch (AltGr) say nothing about what a
    // key types: AltGr's characters arrive as the key's text.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool ctrlOnly = ctrl && !(mods & (Qt::AltModifier | Qt::MetaModifier));

    // Enter and Escape stay in the field and are dropped there.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return;

    // The base handles keys that type nothing (the focus keys, the caret's
    // and the selection's movements, Delete) from the key alone, never
    // with the event's text, which it would insert unfiltered.
    const auto baseWithoutText = [this, e] {
        QKeyEvent bare(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                       e->nativeModifiers(), QString(), e->isAutoRepeat(), e->count());
        QLineEdit::keyPressEvent(&bare);
        e->setAccepted(bare.isAccepted());
    };

    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        baseWithoutText();
        return;
    case Qt::Key_Backspace:
        typeCharacter(msc::Backspace);
        return;
    default:
        break;
    }

    if (ctrlOnly) {
        // Ctrl+letter types the control character of that letter (Ctrl+X is
        // 24), in any layout; Ctrl+Space types a space.
        if (const int letter = latinLetterKey(e)) {
            typeCharacter(char32_t(letter - Qt::Key_A + 1));
            return;
        }
        if (key == Qt::Key_Space) {
            typeCharacter(U' ');
            return;
        }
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
        baseWithoutText();
        return;
    default:
        break;
    }

    const QString t = e->text();
    if (t.isEmpty()) {
        // No character: the base key handling, which types nothing.
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Any other Ctrl combination (a digit, a sign) types nothing. With any
    // other modifiers held (Shift, Alt, Meta, AltGr, Ctrl+Alt), every
    // character the key carries goes through the rules: the base never
    // inserts a key's text.
    if (ctrlOnly)
        return;
    for (char32_t ch : t.toUcs4()) {
        if (ch == 127 || (ch < 32 && ctrl))
            continue; // Delete, and the control characters of Ctrl+Alt
        typeCharacter(ch);
    }
}

void Tmsc::inputMethodEvent(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    if (commit.isEmpty()) {
        // Pre-edit text, or a deletion: nothing is typed.
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The pre-edit part goes to the base; the committed characters are
    // typed one by one through the filter. Text the input method replaces
    // (a composed character taking the place of its parts) is replaced only
    // when a character gets through.
    QInputMethodEvent preedit(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&preedit);
    const int caret = cursorPosition();
    const bool replacing = e->replacementLength() > 0 && !hasSelectedText();
    if (replacing) {
        const int length = int(text().size());
        const int from = qBound(0, caret + e->replacementStart(), length);
        setSelection(from, qMin(e->replacementLength(), length - from));
    }
    const QString before = text();
    for (char32_t ch : commit.toUcs4())
        typeCharacter(ch);
    if (replacing && text() == before) {
        deselect();
        setCursorPosition(caret);
    }
    e->accept();
}

// --- Focus -----------------------------------------------------------------

void Tmsc::focusInEvent(QFocusEvent *e)
{
    // The base selects the whole text when the focus comes by Tab, Shift+Tab
    // or an accelerator; without AutoSelect the caret stays where it was.
    const int caret = cursorPosition();
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(e);
    if (!d->autoSelect && !hadSelection && hasSelectedText()) {
        deselect();
        setCursorPosition(caret);
    }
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
