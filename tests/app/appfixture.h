#pragma once
// What every test of the application shell needs: an empty folder as the
// current directory, the fake platform (resolver, sockets, sound, browser),
// message boxes answered ahead, and the program-wide values as at start.

#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "aliasdata/settings.h"
#include "app/app.h"
#include "app/formaliases.h"
#include "app/formsobre.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/messagebox.h"
#include "platform/fakeplatform.h"
#include "controls/msc_h.h"
#include "controls/pgc_h.h"
#include "texts/texts.h"

namespace corvisel {

// A window's control, found by its object name; a missing one ends the test
// run at once.
template <class T>
T *findControl(const QObject *window, const char *name)
{
    T *found = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The fixture is the platform too: f->resolved, f->lookups, f->beeps,
// f->opened.
class AppFixture : public FakePlatform
{
public:
    AppFixture()
    {
        Q_ASSERT(folder.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
        MessageBox::setAutoAnswer(MessageBox::Yes);
        MessageBox::setNextAnswer(MessageBox::NoAnswer);
        MessageBox::clearShown();
        settings() = Settings();
        texts::messageTexts() = texts::MessageTexts();
    }

    ~AppFixture()
    {
        destroyWindows();
        MessageBox::setAutoAnswer(MessageBox::NoAnswer);
        MessageBox::setNextAnswer(MessageBox::NoAnswer);
        QDir::setCurrent(previousDir);
    }

    // A file of the current folder, byte for byte.
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Both windows as at start-up; the main window shown.
    TFormAliases *start(bool show = true)
    {
        createWindows();
        if (show) {
            showMainWindow();
            if (!QTest::qWaitForWindowExposed(FormAliases))
                qWarning("main window not exposed");
        }
        return FormAliases;
    }

    // The texts of the message boxes asked for so far, as "kind|title|text".
    static QStringList boxes()
    {
        static const char *const kinds[] = {"plain", "warning", "question", "error"};
        QStringList list;
        for (const MessageBox::Record &r : MessageBox::shown())
            list << QStringLiteral("%1|%2|%3").arg(QLatin1String(kinds[r.kind]), r.title, r.text);
        return list;
    }

    QTemporaryDir folder;
    QString previousDir;
};

} // namespace corvisel
