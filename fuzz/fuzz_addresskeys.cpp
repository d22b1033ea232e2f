// Key and input method events, built from the input, into a real filtered
// field set up as the main window's address fields (digits and "."; every
// other rule at its value at creation). Whatever arrives, the field holds
// only digits and full stops, and every other character an event types
// shows its message.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <cstdlib>

#include "controls/messagerecorder.h"
#include "controls/msc_h.h"
#include "controls/msc_rules.h"
#include "texts/texts.h"

namespace {

using namespace corvisel;

bool allowed(char32_t c) { return (c >= '0' && c <= '9') || c == '.'; }

// Gives the text that a refused c must show. A code below 32 stands for itself and others go
// through cp1252Byte; a negative result means c has no byte, so the unmapped message, which takes
// the whole code point, is expected instead.
QString refusal(char32_t c)
{
    const int byte = c < 32 ? int(c) : cp1252Byte(c);
    return byte >= 0 ? toUi(texts::characterRefused(uchar(byte))) : msc::unmappedRefusedMessage(c);
}

// Answers every box and keeps its text.
MessageRecorder &boxes()
{
    static MessageRecorder *recorder = [] {
        auto *r = new MessageRecorder;
        r->setAutoAnswer(MessageBox::Ok);
        return r;
    }();
    return *recorder;
}

Tmsc *field()
{
    // QApplication keeps a reference to argc and needs argv for as long as it lives, so these are
    // static. The platform variable must be set before the constructor, which reads it.
    static int argc = 1;
    static char name[] = "fuzz_addresskeys";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    // Built once and reused for later inputs, so whatever the field keeps besides its text carries
    // over from run to run.
    static Tmsc *f = [] {
        auto *msc = new Tmsc;
        msc->setNumeros(true);
        msc->setCaractersPermitidos(".");
        msc->setEspacos(true);
        msc->show();
        msc->setFocus();
        boxes();
        return msc;
    }();
    return f;
}

const int keys[] = {Qt::Key_A,      Qt::Key_C,         Qt::Key_V,       Qt::Key_X,         Qt::Key_Z,
                    Qt::Key_1,      Qt::Key_Period,    Qt::Key_Space,   Qt::Key_Backspace, Qt::Key_Delete,
                    Qt::Key_Left,   Qt::Key_Home,      Qt::Key_End,     Qt::Key_Insert,    Qt::Key_Return,
                    Qt::Key_Escape, Qt::Key_Tab,       Qt::Key_Backtab, Qt::Key_F1,        Qt::Key_unknown,
                    0x41c,          Qt::Key_Dead_Acute};
const Qt::KeyboardModifier mods[] = {Qt::ShiftModifier, Qt::ControlModifier,     Qt::AltModifier,
                                     Qt::MetaModifier,  Qt::GroupSwitchModifier, Qt::KeypadModifier};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Tmsc *msc = field();
    msc->setText1252("0.0.0.0");
    // Set on each run because a copy or cut in an earlier one may have replaced it. Both
    // characters are allowed, so pasting them cannot break the check below.
    QGuiApplication::clipboard()->setText(QStringLiteral("5."));
    size_t at = 0;
    // Yields 0 past the end, so an event cut short is completed with zeros. Each pass of the loop
    // takes at least the kind byte, so the loop ends.
    const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const uint8_t kind = next();
        // The text: up to three characters, each one byte (a Latin-1
        // character) or, after a marker byte, a 16-bit code.
        QString text;
        const int length = next() % 4;
        for (int i = 0; i < length; ++i) {
            const uint8_t b = next();
            if (b == 0xff) {
                const char16_t code = char16_t(next() | (next() << 8));
                text += QChar(code);
            } else {
                text += QChar(b);
            }
        }
        // Only this event's messages may count; one left from an earlier event would hide a
        // missing refusal.
        boxes().clearShown();
        QString typed;
        if (kind & 1) {
            QInputMethodEvent e;
            // The upper bits of kind choose what the commit replaces: 0xD1 gives start -3 and
            // length 1, the single character three places before the cursor.
            e.setCommitString(text, -int(kind >> 6), int((kind >> 4) & 3));
            QApplication::sendEvent(msc, &e);
            typed = text;
        } else {
            const int key = keys[(kind >> 1) % (sizeof(keys) / sizeof(keys[0]))];
            const uint8_t bits = next();
            Qt::KeyboardModifiers m;
            for (int i = 0; i < 6; ++i)
                if (bits & (1 << i))
                    m |= mods[i];
            const quint32 scanCode = (bits & 0x80) ? next() : 0;
            QKeyEvent press(QEvent::KeyPress, key, m, scanCode, 0, 0, text);
            QApplication::sendEvent(msc, &press);
            // Ctrl together with Alt or Meta is not taken as a shortcut, so its text still counts
            // as typed and its refused characters need their message.
            const bool ctrlOnly = (m & Qt::ControlModifier) && !(m & (Qt::AltModifier | Qt::MetaModifier));
            const bool typingKey = !ctrlOnly && key != Qt::Key_Backspace && key != Qt::Key_Delete
                                   && key != Qt::Key_Return && key != Qt::Key_Escape && key != Qt::Key_Left
                                   && key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Insert
                                   && key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_F1;
            if (typingKey)
                typed = text;
        }
        for (const char32_t c : msc->text().toUcs4())
            if (!allowed(c))
                abort();
        QStringList shown;
        for (const MessageRecorder::Record &r : boxes().shown())
            shown << r.text;
        // Control characters and 127 need no message, though the check above still keeps them out
        // of the field. toUcs4 joins surrogate pairs, so such a character is looked up as one code
        // point.
        for (const char32_t c : typed.toUcs4())
            if (c >= 32 && c != 127 && !allowed(c) && !shown.contains(refusal(c)))
                abort();
    }
    return 0;
}
