#pragma once
// The one way the program shows a message box. Every message, warning,
// question and error goes through here, so tests can see what was shown and
// answer ahead instead of a person.

#include <QList>
#include <QString>

#include "texts/text.h"

namespace corvisel {

class MessageBox
{
public:
    enum Kind { Plain, Warning, Question, Error };
    enum Answer { NoAnswer, Ok, Yes, No, Closed };

    // Title "Corvisel", no icon, one "OK" button.
    static void plain(const Text &text);
    // The same box for a text that is already a UI string (a message that
    // names a character with no Windows-1252 byte).
    static void plainUi(const QString &text);
    // Title "Perigo", warning icon, one "OK" button.
    static void warning(const Text &text);
    // Title "Perigo", warning icon, "&Sim" and "&Não", the first the default
    // unless defaultAnswer is No; Escape answers No, the dialog's own close
    // box answers Closed.
    static Answer question(const Text &text, Answer defaultAnswer = Yes);
    // Title "Corvisel", error icon, one "OK" button; the text as given.
    static void error(const QString &text);

    // The error box's rule: a full stop is appended when the code of the
    // last character is greater than that of ".".
    static QString errorText(const QString &message);

    // --- For tests -------------------------------------------------------
    struct Record {
        Kind kind;
        QString title;
        QString text;
    };
    // Answer the next box without showing it.
    static void setNextAnswer(Answer answer);
    // Answer every box without showing it (NoAnswer: show them for real).
    static void setAutoAnswer(Answer answer);
    // Every box asked for since the last clear, shown or answered ahead.
    static const QList<Record> &shown();
    static void clearShown();

private:
    static Answer show(Kind kind, const QString &title, const QString &text, Answer defaultAnswer = Yes);
};

} // namespace corvisel
