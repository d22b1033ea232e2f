#pragma once
// What a screen reader is told about the library's pictures and labels that
// act when clicked (a flag, the About box's picture and lines): they read as
// a button or a link instead of a graphic or a static text, and the reader's
// press action does what a click does.

#include <QAccessible>
#include <QString>

class QWidget;

namespace corvisel {
namespace accessible {

// Reads widget (a Timg or a Tlbl) as role: its name is its accessible name,
// or a label's own text without accelerator marks; a link's value is target,
// the address it leads to.
void setClickable(QWidget *widget, QAccessible::Role role, const QString &target = QString());

} // namespace accessible
} // namespace corvisel
