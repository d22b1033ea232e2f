#pragma once
// The children end the same way: once the first window is exposed, they
// let the event loop go idle and then quit (or do their last step, which
// ends the program).

#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

class QuitWhenShown : public QObject
{
public:
    QuitWhenShown() = default;
    explicit QuitWhenShown(std::function<void()> lastStep) : m_lastStep(std::move(lastStep)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_done = true;
                QTimer::singleShot(0, qApp, m_lastStep);
            }
        }
        return false;
    }

private:
    std::function<void()> m_lastStep = [] { QCoreApplication::quit(); };
    bool m_done = false;
};
