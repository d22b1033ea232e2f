/*
 * Gives screen readers interfaces for clickable pictures and labels, groups of choices, one-line
 * fields, marked windows and passing notices. Functions such as setClickable write dynamic
 * properties on widgets and install, once, a factory that reads them when Qt asks for an
 * interface. The widgets' interfaces hold no copy of the state but ask the widget at each call.
 * Accessibility events then run through passOn, which holds back early text events of editors in
 * quiet views and passes the rest to the handler that was there before.
 */
#include "controls/accessible.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWidget>

#include "controls/img_h.h"
#include "controls/pgc_h.h"

namespace corvisel {
namespace accessible {

namespace {

// Dynamic properties carry the settings to the factory, the interfaces and passOn, so a widget
// needs no base class of its own for them. NoticeName is different: it is an object name, by which
// announce finds its earlier notice.
const char RoleProperty[] = "corvisel_accessibleRole";
const char TargetProperty[] = "corvisel_accessibleTarget";
const char GroupProperty[] = "corvisel_accessibleGroup";
const char WindowProperty[] = "corvisel_accessibleWindow";
const char QuietProperty[] = "corvisel_accessibleQuietEditors";
const char FocusToldProperty[] = "corvisel_accessibleFocusTold";
const char NoticeName[] = "corvisel_accessibleNotice";

// Where text is cut into pieces for boundary: 0, the cuts between pieces and
// the length, in order. The finder is only asked whether each position is a
// cut, never moved from cut to cut (moving it is what hangs at the end).
QList<int> cutsOf(const QString &text, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    // "one two" cut by word gives 0, 3, 4, 7: the space is a piece too. An empty text gives the
    // single cut 0 and so no piece. A boundary handled by neither branch below leaves the whole
    // text as one piece.
    QList<int> cuts{0};
    if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary) {
        const bool word = boundary == QAccessible::WordBoundary;
        QTextBoundaryFinder finder(word ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme, text);
        for (int i = 1; i < length; ++i) {
            finder.setPosition(i);
            // A word's start or end; between two pieces that are not words
            // (a space, a bracket) there is no cut.
            if (word ? bool(finder.boundaryReasons()
                            & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                     : finder.isAtBoundary())
                cuts << i;
        }
    } else if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
        // A line keeps its newline: "ab\ncd" is cut at 3, into "ab\n" and "cd". A newline at the
        // very end starts no further, empty piece.
        for (int i = 1; i < length; ++i)
            if (text.at(i - 1) == QLatin1Char('\n'))
                cuts << i;
    }
    if (length > 0)
        cuts << length;
    return cuts;
}

Tpgc *groupOf(const QWidget *widget)
{
    // Null for a widget that was never given a group. The property is a plain pointer that owns
    // nothing, so the group has to exist for as long as its choices are asked about.
    return qobject_cast<Tpgc *>(widget->property(GroupProperty).value<QObject *>());
}

// A picture or label that acts when clicked.
class Clickable : public QAccessibleWidget
{
public:
    Clickable(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessibleInterface *parent() const override
    {
        // A choice belongs to its group, not to the page it sits on.
        if (Tpgc *group = groupOf(widget()))
            return QAccessible::queryAccessibleInterface(group);
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the label's text, then the tool tip, only
        // fill in for an empty one. Ampersands mark shortcut keys, so "&Open" reads as "Open".
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(widget()))
                value = QString(label->text()).remove(QLatin1Char('&'));
            if (value.isEmpty())
                value = widget()->toolTip();
        } else if (t == QAccessible::Description) {
            if (role() == QAccessible::Link)
                value = target(); // where the link leads
            else if (value == text(QAccessible::Name))
                value.clear(); // a tool tip that only repeats the name
        } else if (t == QAccessible::Value && role() == QAccessible::Link) {
            value = target();
        }
        return value;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Link)
            s.linked = true;
        if (Tpgc *group = groupOf(widget())) {
            // The cast takes for granted that a widget with a group is a Timg. The keyboard focus
            // stays on the group itself, so a choice counts as focused when the group has the
            // focus and marks it; the checked choice may be another one.
            const int index = group->choices().indexOf(static_cast<Timg *>(widget()));
            s.checkable = true;
            s.checked = index >= 0 && index == group->chosenChoice();
            s.focusable = group->isEnabled();
            s.focused = group->hasFocus() && index == group->markedChoice();
        }
        return s;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString &action) override
    {
        // The signal is called by its name, so any widget class with a "clicked" that takes no
        // arguments will do. The call is direct: slots connected directly have run by the time
        // this returns.
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked", Qt::DirectConnection);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QString target() const { return widget()->property(TargetProperty).toString(); }
};

// A page control: with choices, a group of them and nothing else.
class ChoiceGroup : public QAccessibleWidget
{
public:
    explicit ChoiceGroup(Tpgc *group) : QAccessibleWidget(group, QAccessible::Grouping) {}

    Tpgc *group() const { return static_cast<Tpgc *>(widget()); }
    bool hasChoices() const { return !group()->choices().isEmpty(); }

    // Asked anew each time, so a page control that gains choices later turns from a plain client
    // area into a group. The methods below make the same test and must agree with it, or the count
    // and the children would not match.
    QAccessible::Role role() const override { return hasChoices() ? QAccessible::Grouping : QAccessible::Client; }

    int childCount() const override
    {
        return hasChoices() ? int(group()->choices().size()) : QAccessibleWidget::childCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        if (!hasChoices())
            return QAccessibleWidget::child(index);
        const QList<Timg *> choices = group()->choices();
        // An index out of range or an empty entry gives no interface; focusChild relies on this
        // when no choice is marked.
        if (index < 0 || index >= choices.size() || !choices[index])
            return nullptr;
        return QAccessible::queryAccessibleInterface(choices[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!hasChoices())
            return QAccessibleWidget::indexOfChild(child);
        // An interface of some other kind of object casts to null, which is then looked up like a
        // choice and normally gives -1, not a child.
        return child ? int(group()->choices().indexOf(qobject_cast<Timg *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!hasChoices())
            return QAccessibleWidget::childAt(x, y);
        // The point and the rectangles are both in screen coordinates. Where choices overlap, the
        // first in the group's order is returned.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // The choices do not take the focus themselves, so the marked one stands in for the group
        // that has it.
        if (hasChoices() && group()->hasFocus())
            return child(group()->markedChoice());
        return QAccessibleWidget::focusChild();
    }
};

// A one-line text field, answered from the field itself.
class LineEditText : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface
{
public:
    explicit LineEditText(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a void pointer and reads it as the interface it asked for. With several
        // base classes these lie at different addresses, so each needs its own static_cast;
        // returning plain this would give the wrong one.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        // A new value is ignored on a read-only field; other kinds of text go to the base class.
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!edit()->isReadOnly())
            edit()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A disabled field is not editable, yet it is reported as read-only only if it was set so.
        // Each echo mode but Normal counts as a password, in step with shown, which gives the real
        // text in Normal mode alone.
        s.editable = edit()->isEnabled() && !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, index 0. Other indexes, and a field with nothing
        // selected, answer with the empty range 0 to 0 set above.
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // Readers give an end offset, the field wants a length: 2 to 5 becomes start 2, length 3.
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        // Cut from what the field shows, so a password is read as asterisks here too. Equal
        // offsets give an empty string.
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }

    QRect characterRect(int offset) const override
    {
        // The field knows where each cursor position is: the character's
        // middle is where the nearest position moves past it.
        const QString s = shown();
        if (offset < 0 || offset >= s.size())
            return QRect();
        const int mid = edit()->height() / 2;
        int low = 0;
        int high = edit()->width();
        // Halves the range down to the smallest x whose nearest cursor position lies past offset.
        // This needs positions that do not decrease from left to right. If no x qualifies, as for
        // a character scrolled off to the right, low ends at the field's width; for one scrolled
        // off to the left it ends at 0.
        while (low < high) {
            const int x = (low + high) / 2;
            if (edit()->cursorPositionAt(QPoint(x, mid)) > offset)
                high = x;
            else
                low = x + 1;
        }
        const QFontMetrics metrics(edit()->font());
        const int width = metrics.horizontalAdvance(s.at(offset));
        // low is the character's middle, so half its width is taken off: with low 20 and width 8
        // the rectangle starts at 16. It is centred vertically by the font's height, then moved to
        // screen coordinates.
        const QRect local(low - width / 2, (edit()->height() - metrics.height()) / 2, width, metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The field keeps its caret in view, so moving the caret is what scrolls it. The caret
        // really moves, and the order leaves it at startIndex.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // The field's whole text has one font and colour: one run, which
        // holds every offset. (An empty run makes readers stop short.)
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return answer(offset, type, Near::Before, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return answer(offset, type, Near::After, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return answer(offset, type, Near::At, start, end);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        // The edit is made on the real text, not on what shown gives. Going through setText also
        // clears the undo history and leaves the caret at the end of the text; insertText and
        // replaceText do the same.
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override { edit()->setText(edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // What the field shows a reader: its text, or a mark a character for a
    // password.
    QString shown() const
    {
        // Everything that readers are told of the text comes from here, so the real text of a
        // password field does not reach them.
        switch (edit()->echoMode()) {
        case QLineEdit::Normal:
            return edit()->text();
        case QLineEdit::NoEcho:
            return QString();
        default:
            // One asterisk for each character keeps offsets the same as in the real text; NoEcho
            // gives away not even the length.
            return QString(edit()->text().size(), QLatin1Char('*'));
        }
    }
    // -2 stands for the caret's position. -1, the end of the text, passes through unchanged and is
    // resolved by textPiece.
    int atCursor(int offset) const { return offset == -2 ? edit()->cursorPosition() : offset; }
    QString answer(int offset, QAccessible::TextBoundaryType type, Near near, int *start, int *end) const
    {
        const TextPiece piece = textPiece(shown(), atCursor(offset), type, near);
        *start = piece.start;
        *end = piece.end;
        return piece.text;
    }
};

void announceCurrentCell(QAbstractItemView *view)
{
    // The view may be gone or may have lost the focus by now, as the call arrives queued from
    // CellFocus; the null pointer then comes from its QPointer.
    if (!view || !view->hasFocus() || !view->currentIndex().isValid() || !QAccessible::isActive())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell =
        cells ? cells->cellAt(view->currentIndex().row(), view->currentIndex().column()) : nullptr;
    // The index is asked of the table, not worked out from row and column, because headers can
    // count among its children. A cell implies a table, so table needs no test of its own here.
    const int index = cell ? table->indexOfChild(cell) : -1;
    if (index < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    // The event names the view and the child's index instead of the cell, which is no QObject of
    // its own.
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

class CellFocus : public QObject
{
public:
    // The view is the parent and so deletes the filter; nobody else has to hold it.
    explicit CellFocus(QAbstractItemView *view) : QObject(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt tells readers of the view's own focus after this event: the
        // cell is announced after that.
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QPointer<QAbstractItemView> view = static_cast<QAbstractItemView *>(watched);
            auto announce = [view] { announceCurrentCell(view); };
            // Queued, so it runs once the event loop is reached again. If the view is deleted
            // first, this object goes with it and the call is dropped.
            QMetaObject::invokeMethod(this, std::move(announce), Qt::QueuedConnection);
        }
        // The event is only watched: returning true would keep the focus from the view.
        return false;
    }
};

// The events that tell of a field's content, caret, selection or name.
bool isTextEvent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::ValueChanged:
    case QAccessible::NameChanged:
        return true;
    default:
        return false;
    }
}

// The handler found by install, which may be null; Qt then takes its usual way to the readers.
QAccessible::UpdateHandler qtHandler = nullptr;

// Every event Qt tells readers comes through here: an editor of a quiet
// view drops its text events until Qt has told of its focus, the rest
// passes on. (The view fills and selects a new editor before giving it the
// focus, and Qt tells of the focus only after the editor's own focus
// handling has moved its caret.)
void passOn(QAccessibleEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(event->object());
    QWidget *viewport = editor ? editor->parentWidget() : nullptr;
    // An editor is recognised by its parent being a quiet viewport, so only direct children count.
    // The mark on the editor is set once and stays: after its first focus event all its events
    // pass. The focus event itself falls through and is passed on, as are events that are not
    // about text.
    if (viewport && viewport->property(QuietProperty).toBool() && !editor->property(FocusToldProperty).toBool()) {
        if (event->type() == QAccessible::Focus)
            editor->setProperty(FocusToldProperty, true);
        else if (isTextEvent(event->type()))
            return;
    }
    // updateAccessibility calls whatever handler is installed. With passOn still in place it would
    // call itself without end, so the earlier handler is put back for this one call.
    QAccessible::installUpdateHandler(qtHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOn);
}

// A notice: a notification, named by its text, that belongs to a window
// without being one of its children (it has no place on the screen).
class Notice : public QAccessibleObject
{
public:
    Notice(QObject *holder, QWidget *window, const QString &text)
        : QAccessibleObject(holder), m_window(window), m_text(text)
    {}

    QAccessibleInterface *parent() const override
    {
        // The link goes one way: the notice names its window, but the window does not list it as a
        // child. The pointer is guarded, so a window that is gone gives null.
        return m_window ? QAccessible::queryAccessibleInterface(m_window) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> m_window;
    QString m_text;
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // The order of the tests decides. A role set by setClickable wins over the widget's class, and
    // the window mark comes before the tests for a page control or a line edit. Null at the end
    // leaves the object to Qt's other factories.
    const QVariant role = widget->property(RoleProperty);
    if (role.isValid())
        return new Clickable(widget, QAccessible::Role(role.toInt()));
    if (widget->isWindow() && widget->property(WindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (auto *group = qobject_cast<Tpgc *>(widget))
        return new ChoiceGroup(group);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return new LineEditText(edit);
    return nullptr;
}

} // namespace

TextPiece textPiece(const QString &text, int offset, QAccessible::TextBoundaryType boundary, Near near)
{
    const int length = int(text.size());
    // -1 is the end of the text; any other offset outside 0 to length gives an empty answer.
    if (offset == -1)
        offset = length;
    if (offset < 0 || offset > length)
        return {};
    if (text.isEmpty()) // no character; one empty word, sentence, line
        return near == Near::At && boundary != QAccessible::CharBoundary ? TextPiece{QString(), 0, 0} : TextPiece{};
    // Without boundaries the whole text is a single piece, which has nothing before or after it.
    if (boundary == QAccessible::NoBoundary)
        return near == Near::At ? TextPiece{text, 0, length} : TextPiece{};
    const QList<int> cuts = cutsOf(text, boundary);
    // The text is not empty here, so there are at least two cuts, 0 and the length, and one piece
    // fewer than cuts.
    const int pieces = int(cuts.size()) - 1;
    // The piece that holds offset; at the end of the text, one past the last.
    int index = int(std::upper_bound(cuts.begin(), cuts.end(), offset) - cuts.begin()) - 1;
    // With "one two" by word (cuts 0, 3, 4, 7), offset 4 finds piece 2: At gives "two", Before the
    // space, After nothing. At offset 7 the index is 3, one past the last: Before steps back to
    // "two", and At is set to the last piece as well, except by character, since no character
    // stands at the end.
    if (near == Near::Before)
        --index;
    else if (near == Near::After)
        ++index;
    else if (offset == length)
        index = boundary == QAccessible::CharBoundary ? -1 : pieces - 1;
    if (index < 0 || index >= pieces)
        return {};
    return {text.mid(cuts[index], cuts[index + 1] - cuts[index]), cuts[index], cuts[index + 1]};
}

void install()
{
    // The static's initialiser runs once however often install is called, so passOn cannot be
    // stored as its own predecessor in qtHandler, which would make it call itself endlessly. The
    // factory added last is asked first, ahead of Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        qtHandler = QAccessible::installUpdateHandler(passOn);
        return true;
    }();
    Q_UNUSED(installed);
}

void setClickable(QWidget *widget, QAccessible::Role role, const QString &target)
{
    install();
    // Both properties are set before the interface is asked for below, because the factory chooses
    // by the role. The target is read at each question, so a new target alone needs no new
    // interface.
    widget->setProperty(RoleProperty, int(role));
    widget->setProperty(TargetProperty, target);
    // Qt keeps the first interface it made for a widget: one made before (a
    // label's text or font change can make it) is replaced.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    // If the query above made the interface just now, it already has the role and is kept. An
    // older one with another role is deleted, and the next query makes a Clickable.
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setWindow(QWidget *window)
{
    install();
    // The mark counts only while the widget is a top-level window, as the factory tests both.
    window->setProperty(WindowProperty, true);
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(window);
    if (made && made->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// Call it once for each view: a second filter would announce the cell a second time.
void announceCurrentCellOnFocus(QAbstractItemView *view) { new CellFocus(view); }

void setChoiceOf(QWidget *choice, Tpgc *group)
{
    install();
    // Stored as a QObject pointer because groupOf reads back that very type. The group is used by
    // Clickable alone, so the choice needs setClickable as well.
    choice->setProperty(GroupProperty, QVariant::fromValue<QObject *>(group));
}

void quietEditorsUntilFocused(QAbstractItemView *view)
{
    install();
    // The mark goes on the viewport, not the view, as the editors are the viewport's children and
    // passOn looks at their parent.
    view->viewport()->setProperty(QuietProperty, true);
}

void announce(QWidget *window, const QString &text)
{
    if (!window || text.isEmpty() || !QAccessible::isActive())
        return;
    // A window has one notice at most: the earlier holder goes, and its interface with it.
    // Deleting null does nothing the first time. Only direct children are searched, so notices of
    // windows nested below stay.
    delete window->findChild<QObject *>(QLatin1String(NoticeName), Qt::FindDirectChildrenOnly);
    auto *holder = new QObject(window);
    holder->setObjectName(QLatin1String(NoticeName));
    // Qt keeps the interface and deletes it with its holder.
    auto *notice = new Notice(holder, window, text);
    // Registered by hand, since the factory makes interfaces for widgets only and the holder is a
    // plain QObject.
    QAccessible::registerAccessibleInterface(notice);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace accessible
} // namespace corvisel
