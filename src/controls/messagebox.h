#pragma once
// The one way the program shows a message box. Every message, warning,
// question and error goes through here, so that a test can install a
// responder that sees each box and answers it instead of a person
// (messagerecorder.h); the program installs none.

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

    // Stands in for a person while installed: each box is handed to it
    // before it is shown, and an answer other than NoAnswer is taken
    // without showing the box (for a box with one button, any such answer
    // is Ok).
    class Responder
    {
    public:
        virtual ~Responder() = default;
        virtual Answer respond(Kind kind, const QString &title, const QString &text) = 0;
    };
    // Installs a responder (not owned) and returns the one it replaces;
    // nullptr: none, every box is shown.
    static Responder *installResponder(Responder *responder);

private:
    static Answer show(Kind kind, const QString &title, const QString &text, Answer defaultAnswer = Yes);
};

} // namespace corvisel
