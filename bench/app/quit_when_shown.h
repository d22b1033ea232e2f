#pragma once
// Both children end the same way: once the first window is exposed, they
// let the event loop go idle and quit.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

class QuitWhenShown : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_done = true;
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return false;
    }

private:
    bool m_done = false;
};
