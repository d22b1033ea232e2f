#pragma once
// What every test of the application shell needs: an empty folder as the
// current directory, the fake platform (resolver, sockets, sound, browser),
// message boxes answered ahead, and the program-wide values as at start.

#include <memory>

#include <QApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include "aliasdata/scratchfolder.h"
#include "aliasdata/settings.h"
#include "app/app.h"
#include "app/formaliases.h"
#include "app/formsobre.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/messagebox.h"
#include "controls/messagerecorder.h"
#include "platform/fakeplatform.h"
#include "controls/msc_h.h"
#include "controls/pgc_h.h"
#include "texts/texts.h"

namespace corvisel {

// A window's control, found by its object name; a missing one ends the test
// run at once.
template <class T = QWidget>
T *findControl(const QObject *window, const char *name)
{
    T *found = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Replaces a field's text by typing, as a user would.
inline void typeInto(Tmsc *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The space between a window's frame and the edges of its screen's work
// area (left, top, right, bottom): a centred window has as much on either
// side, to a pixel.
inline QMargins spaceAround(const QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    return {frame.left() - area.left(), frame.top() - area.top(), area.right() - frame.right(),
            area.bottom() - frame.bottom()};
}

// The fixture is the platform too: f->resolved, f->lookups, f->beeps,
// f->opened; and the current folder: f->write, AppFixture::read; the
// message boxes are answered and recorded by f->messageBoxes.
class AppFixture : public FakePlatform, public ScratchFolder
{
public:
    AppFixture()
    {
        messageBoxes.setAutoAnswer(MessageBox::Yes);
        settings() = Settings();
        texts::messageTexts() = texts::MessageTexts();
    }

    ~AppFixture() { destroyWindows(); }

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
    QStringList boxes() const
    {
        static const char *const kinds[] = {"plain", "warning", "question", "error"};
        QStringList list;
        for (const MessageRecorder::Record &r : messageBoxes.shown())
            list << QStringLiteral("%1|%2|%3").arg(QLatin1String(kinds[r.kind]), r.title, r.text);
        return list;
    }

    MessageRecorder messageBoxes;
};

// The base of the window test classes: the application set up once, and a
// fresh fixture, f, for every test function. A class that needs more
// declares its own init() or cleanup() and calls these.
class AppTest : public QObject
{
    Q_OBJECT

protected slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init() { f = std::make_unique<AppFixture>(); }
    void cleanup() { f.reset(); }

protected:
    std::unique_ptr<AppFixture> f;
};

} // namespace corvisel
