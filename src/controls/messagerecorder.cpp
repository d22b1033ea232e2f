/*
 * Logs every box, then picks its answer; nested recorders must be destroyed in reverse order of
 * creation.
 */
#include "controls/messagerecorder.h"

namespace corvisel {

MessageRecorder::MessageRecorder() : m_previous(MessageBox::installResponder(this)) {}
MessageRecorder::~MessageRecorder() { MessageBox::installResponder(m_previous); }

MessageBox::Answer MessageRecorder::respond(MessageBox::Kind kind, const QString &title, const QString &text)
{
    m_shown.append({kind, title, text});
    const MessageBox::Answer next = m_nextAnswer;
    // Used up by one box; later ones get m_autoAnswer.
    m_nextAnswer = MessageBox::NoAnswer;
    return next != MessageBox::NoAnswer ? next : m_autoAnswer;
}

} // namespace corvisel
