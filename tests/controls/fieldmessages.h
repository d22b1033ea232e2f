#pragma once
// What the filtered field tells the user: the message a refused character
// shows, and the texts of the message boxes shown so far.

#include <QList>
#include <QStringList>

#include "controls/messagerecorder.h"
#include "controls/msc_rules.h"
#include "texts/text.h"
#include "texts/texts.h"

namespace corvisel {

// The message a refused character shows in an address field: by its
// Windows-1252 byte (a control character by its code), by its code point
// where it has no such byte.
inline QString refusal(char32_t c)
{
    const int byte = c < 32 ? int(c) : cp1252Byte(c);
    return byte >= 0 ? toUi(texts::characterRefused(uchar(byte))) : msc::unmappedRefusedMessage(c);
}

// The texts of the message boxes shown, from the from-th on.
inline QStringList shownTexts(const MessageRecorder &boxes, qsizetype from = 0)
{
    QStringList out;
    const QList<MessageRecorder::Record> &all = boxes.shown();
    for (qsizetype i = from; i < all.size(); ++i)
        out << all.at(i).text;
    return out;
}

} // namespace corvisel
