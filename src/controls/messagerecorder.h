#pragma once
// The message-box responder that tests and benchmarks install: it records
// every box asked for and answers ahead instead of a person. Installed for
// its lifetime; the responder it replaced comes back when it is destroyed.

#include <QList>
#include <QString>

#include "controls/messagebox.h"

namespace corvisel {

class MessageRecorder : public MessageBox::Responder
{
public:
    struct Record {
        MessageBox::Kind kind;
        QString title;
        QString text;
    };

    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    MessageBox::Answer respond(MessageBox::Kind kind, const QString &title, const QString &text) override;

    // Answer the next box without showing it.
    void setNextAnswer(MessageBox::Answer answer) { m_nextAnswer = answer; }
    // Answer every box without showing it (NoAnswer: show them for real).
    void setAutoAnswer(MessageBox::Answer answer) { m_autoAnswer = answer; }
    // Every box asked for since the last clear, shown or answered ahead.
    const QList<Record> &shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

private:
    MessageBox::Responder *m_previous = nullptr;
    MessageBox::Answer m_nextAnswer = MessageBox::NoAnswer;
    MessageBox::Answer m_autoAnswer = MessageBox::NoAnswer;
    QList<Record> m_shown;
};

} // namespace corvisel
