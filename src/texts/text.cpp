#include "texts/text.h"

#include <QList>

namespace corvisel {

TrimRange trimmedRange(const Text &text)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    const char *data = text.constData();
    while (begin < end && blank(data[begin]))
        ++begin;
    while (end > begin && blank(data[end - 1]))
        --end;
    return {begin, end};
}

Text trimmed(const Text &text)
{
    const TrimRange range = trimmedRange(text);
    if (range.begin == 0 && range.end == text.size())
        return text;
    return text.mid(range.begin, range.end - range.begin);
}

namespace {
// 0x80-0x9F of Windows-1252: the typographic characters, and for the five
// unassigned codes the C1 controls of the same number, as Windows does.
// Every other byte is the Unicode character of the same number.
constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

// A table of our own rather than QStringDecoder: Qt converts Windows-1252
// through ICU, whose converter data would cost start-up time and memory.
QString toUi(const Text &text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return out;
}

QString elidedUi(const Text &text)
{
    if (text.size() <= DisplayLimit)
        return toUi(text);
    return toUi(QByteArray::fromRawData(text.constData(), DisplayLimit)) + QChar(0x2026);
}

Text fromUi(const QString &text)
{
    Text out;
    out.reserve(text.size());
    const auto ucs4 = text.toUcs4();
    for (char32_t ch : ucs4) {
        const int b = cp1252Byte(ch);
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

int cp1252Byte(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<int>(ch);
    for (int i = 0; i < 32; ++i)
        if (High[i] == ch)
            return 0x80 + i;
    return -1;
}

bool toInt32(const Text &text, qint32 *value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == '+' || text.at(i) == '-')) {
        negative = text.at(i) == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == '0' && (text.at(i + 1) == 'x' || text.at(i + 1) == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    // Decimal values must fit in 32 signed bits; hexadecimal ones may use
    // all 32 bits, as the platform's conversion did ($FFFFFFFF is -1).
    quint64 acc = 0;
    const quint64 limit = base == 10 ? (negative ? 2147483648ULL : 2147483647ULL) : 0xFFFFFFFFULL;
    for (; i < n; ++i) {
        const char c = text.at(i);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        acc = acc * base + d;
        if (acc > limit)
            return false;
    }
    if (value) {
        if (base == 16) {
            const qint32 v = static_cast<qint32>(static_cast<quint32>(acc));
            *value = negative ? static_cast<qint32>(0u - static_cast<quint32>(v)) : v;
        } else {
            *value = negative ? static_cast<qint32>(-static_cast<qint64>(acc)) : static_cast<qint32>(acc);
        }
    }
    return true;
}

} // namespace corvisel
