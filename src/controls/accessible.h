#pragma once
// What a screen reader is told about the library's controls:
// - pictures and labels that act when clicked (a flag, the About box's
//   picture and lines) read as a button, a radio button or a link instead of
//   a graphic or a static text, and the reader's press action does what a
//   click does; a link tells the address it leads to;
// - a page control with choices (the flags) reads as a named group of radio
//   buttons, the choice in force checked and the marked one focused while
//   the control has the focus; its tab row and pages stay out of the tree;
// - every one-line text field answers the reader's text queries itself
//   (textPiece below), for every boundary: Qt 6.4's own answer to a word or
//   sentence query at the end of a text never returns (it steps its
//   QTextBoundaryFinder past the end and waits there for ever); and tells
//   its whole text as one run of attributes, where Qt tells an empty run
//   that readers then cut the text at;
// - a table's editor, filled before it takes the focus, keeps its text
//   events back until Qt has told of its focus, so that a reader hears it
//   take the focus, with its text and selection, instead of only the text;
// - a notice that no focus change tells (the language just chosen) reaches
//   readers as a notification that shows itself: Qt 6.4 tells a change of a
//   name or description without the new text, which Orca cannot speak.

#include <QAccessible>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace corvisel {

class Tpgc;

namespace accessible {

// A piece of a text: its characters and where they start and end; none is
// the empty text from -1 to -1.
struct TextPiece {
    QString text;
    int start = -1;
    int end = -1;
};

enum class Near { Before, At, After };

// The piece of a one-line text a reader asks for with boundary: the one that
// holds offset, or the one before or after that one, as Qt's text interface
// defines them. The text is cut into pieces that cover it: a character (a
// grapheme) each; the words and what stands between two words (Unicode's
// word rules, as Qt finds them: "5.12.34.56" and "1.0" are one word each);
// and, the text being one line, one sentence, one line, one paragraph.
// Offset -1 is the end of the text. At the end of the text there is no
// character, and the piece at it is the last one; NoBoundary has the whole
// text at every offset and nothing before or after. The empty text has no
// character and is one empty piece for every other boundary (0 to 0), with
// nothing before or after it. Past either end there is none.
TextPiece textPiece(const QString &text, int offset, QAccessible::TextBoundaryType boundary, Near near);

// Puts the library's interfaces in place; once is enough, more is harmless.
void install();

// Reads widget (a Timg or a Tlbl) as role: its name is its accessible name,
// or a label's own text without accelerator marks, or its tool tip; a
// link's description and value are target, the address it leads to.
void setClickable(QWidget *widget, QAccessible::Role role, const QString &target = QString());

// Reads a window made of a plain widget as a window (a frame, to AT-SPI)
// instead of an unnamed filler.
void setWindow(QWidget *window);

// A table or list that gets the focus tells readers its current cell as the
// focused one (Qt tells only of the view itself).
void announceCurrentCellOnFocus(QAbstractItemView *view);

// Makes choice a member of group's choices (Tpgc::setChoices calls it).
void setChoiceOf(QWidget *choice, Tpgc *group);

// Keeps the text events of view's editors (the text filled in, the caret,
// the selection, the name) from readers until Qt has told of the editor's
// focus; from then on they pass.
void quietEditorsUntilFocused(QAbstractItemView *view);

// Tells readers text once, as a notification of window (role Notification,
// named text) that shows itself. Each notice replaces the one before.
void announce(QWidget *window, const QString &text);

} // namespace accessible
} // namespace corvisel
