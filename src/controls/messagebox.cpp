/*
 * Gives each kind of message its title and sends them all through show(). An installed responder
 * is asked there first; a modal box opens, and blocks until it is closed, only when there is no
 * responder or it returns NoAnswer. The responder pointer is the one piece of state shared between
 * calls.
 */
#include "controls/messagebox.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

#include "texts/texts.h"

namespace corvisel {

namespace {

MessageBox::Responder *g_responder = nullptr;

// A question box whose close box is told apart from Escape: Escape answers
// No, closing the dialog by its frame answers Closed.
class QuestionBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool closedByFrame = false;

protected:
    // Leaves out the base handler, which would record the escape button, and ends exec() with 0,
    // which is neither Yes nor No.
    void closeEvent(QCloseEvent *event) override
    {
        closedByFrame = true;
        event->accept();
        QDialog::done(0);
    }
};

} // namespace

void MessageBox::plain(const Text &text) { show(Plain, toUi(texts::appTitle()), toUi(text)); }

void MessageBox::plainUi(const QString &text) { show(Plain, toUi(texts::appTitle()), text); }

void MessageBox::warning(const Text &text) { show(Warning, toUi(texts::warningTitle()), toUi(text)); }

MessageBox::Answer MessageBox::question(const Text &text, Answer defaultAnswer)
{
    return show(Question, toUi(texts::warningTitle()), toUi(text), defaultAnswer);
}

void MessageBox::error(const QString &text) { show(Error, toUi(texts::appTitle()), text); }

QString MessageBox::errorText(const QString &message)
{
    // A last letter "a" (97) gains a full stop, while "!" (33) and "." (46) do not. The empty test
    // must come before back().
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

// The caller keeps the returned pointer to put it back later. A responder must be replaced before
// it is destroyed, since show() calls through the pointer.
MessageBox::Responder *MessageBox::installResponder(Responder *responder)
{
    Responder *const previous = g_responder;
    g_responder = responder;
    return previous;
}

MessageBox::Answer MessageBox::show(Kind kind, const QString &title, const QString &text, Answer defaultAnswer)
{
    if (g_responder) {
        const Answer answer = g_responder->respond(kind, title, text);
        if (answer != NoAnswer)
            return kind == Question ? answer : Ok;
    }

    if (kind == Question) {
        QuestionBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultAnswer == No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.setObjectName(QStringLiteral("corviselQuestion"));
        const int r = box.exec();
        // Tested before r, because the 0 of a frame close would otherwise come out as Yes.
        if (box.closedByFrame)
            return Closed;
        return r == QMessageBox::No ? No : Yes;
    }
    const QMessageBox::Icon icon = kind == Warning ? QMessageBox::Warning
                                   : kind == Error ? QMessageBox::Critical
                                                   : QMessageBox::NoIcon;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("corviselMessage"));
    box.exec();
    return Ok;
}

} // namespace corvisel
