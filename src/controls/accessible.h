#pragma once
// What a screen reader is told about the library's controls:
// - pictures and labels that act when clicked (a flag, the About box's
//   picture and lines) read as a button, a radio button or a link instead of
//   a graphic or a static text, and the reader's press action does what a
//   click does; a link tells the address it leads to;
// - a page control with choices (the flags) reads as a named group of radio
//   buttons, the choice in force checked and the marked one focused while
//   the control has the focus; its tab row and pages stay out of the tree;
// - every one-line text field answers the reader's text queries itself: Qt
//   6.4's own answer to a sentence query at the end of a text never returns
//   (its QTextBoundaryFinder loops), so sentences are answered as the whole
//   text, which a one-line field is.

#include <QAccessible>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace corvisel {

class Tpgc;

namespace accessible {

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

} // namespace accessible
} // namespace corvisel
