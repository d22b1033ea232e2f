#include "controls/messagebox.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

#include "texts/texts.h"

namespace corvisel {

namespace {

MessageBox::Answer g_nextAnswer = MessageBox::NoAnswer;
MessageBox::Answer g_autoAnswer = MessageBox::NoAnswer;

QList<MessageBox::Record> &records()
{
    static QList<MessageBox::Record> list;
    return list;
}

// A question box whose close box is told apart from Escape: Escape answers
// No, closing the dialog by its frame answers Closed.
class QuestionBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool closedByFrame = false;

protected:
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
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void MessageBox::setNextAnswer(Answer answer) { g_nextAnswer = answer; }
void MessageBox::setAutoAnswer(Answer answer) { g_autoAnswer = answer; }
const QList<MessageBox::Record> &MessageBox::shown() { return records(); }
void MessageBox::clearShown() { records().clear(); }

MessageBox::Answer MessageBox::show(Kind kind, const QString &title, const QString &text, Answer defaultAnswer)
{
    records().append({kind, title, text});
    if (g_nextAnswer != NoAnswer) {
        const Answer a = g_nextAnswer;
        g_nextAnswer = NoAnswer;
        return a;
    }
    if (g_autoAnswer != NoAnswer)
        return kind == Question ? g_autoAnswer : Ok;

    if (kind == Question) {
        QuestionBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultAnswer == No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.setObjectName(QStringLiteral("corviselQuestion"));
        const int r = box.exec();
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
