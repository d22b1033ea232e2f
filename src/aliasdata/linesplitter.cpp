/*
 * Cuts a byte stream into lines as chunks arrive. feed() finds the nearest break, take() gathers
 * the bytes before it and endLine() stores the line. An unfinished line lives in the members
 * between calls, so chunks must come in stream order, with finish() after the last one, or a final
 * line without a break is lost.
 */
#include "aliasdata/linesplitter.h"

#include <algorithm>
#include <cstring>

namespace corvisel {

void LineSplitter::feed(const char *data, qsizetype size)
{
    const qint64 base = m_fed;
    m_fed += size;
    if (m_done)
        return;
    qsizetype i = 0;
    if (m_skipLf && size > 0) {
        m_skipLf = false;
        if (data[0] == '\n') {
            i = 1;
            m_lineStart = base + 1;
        }
    }
    // The next CR, LF and NUL of the chunk, each looked up again only
    // once passed (memchr: a line of a gigabyte is crossed quickly).
    const auto next = [&](char c, qsizetype from) {
        const void *p = std::memchr(data + from, c, static_cast<size_t>(size - from));
        return p ? static_cast<const char *>(p) - data : size;
    };
    // -1 lies before any position, so the first pass looks up all three. A byte that is not found
    // gives size and is not searched for again in this chunk.
    qsizetype cr = -1, lf = -1, nul = -1;
    while (i < size && !m_done) {
        if (cr < i)
            cr = next('\r', i);
        if (lf < i)
            lf = next('\n', i);
        if (nul < i)
            nul = next('\0', i);
        const qsizetype j = std::min({cr, lf, nul});
        // The offset counts from the start of the line, not of the chunk: "ab" and then " c" gives
        // 2 + 0 = 2.
        if (m_firstSpace < 0) {
            if (const void *p = std::memchr(data + i, ' ', static_cast<size_t>(j - i)))
                m_firstSpace = m_lineLength + (static_cast<const char *>(p) - (data + i));
        }
        m_lineLength += j - i;
        take(data + i, j - i);
        if (j == size)
            return; // the line goes on in the next chunk
        const char c = data[j];
        if (c == '\0') {
            finishAt(base + j);
            return;
        }
        endLine(base + j);
        i = j + 1;
        if (c == '\r') {
            if (i < size) {
                if (data[i] == '\n')
                    ++i;
            } else {
                m_skipLf = true;
            }
        }
        m_lineStart = base + i;
    }
}

void LineSplitter::take(const char *data, qsizetype size)
{
    if (m_deferring || size == 0)
        return;
    if (m_deferLimit >= 0 && m_current.size() + size > m_deferLimit) {
        m_deferring = true;
        m_current = Text();
        return;
    }
    m_current.append(data, size);
}

void LineSplitter::finishAt(qint64 end)
{
    if (m_done)
        return;
    // A deferred line has an empty m_current, so the flag must be asked as well.
    if (m_deferring || !m_current.isEmpty())
        endLine(end);
    m_done = true;
}

void LineSplitter::endLine(qint64 end)
{
    // The index is taken before the append below, so it names the empty text that holds the line's
    // place.
    if (m_deferring) {
        m_deferred.append({m_lines.size(), m_lineStart, end - m_lineStart, m_firstSpace});
        m_deferring = false;
    }
    m_firstSpace = -1;
    m_lineLength = 0;
    m_lines.append(m_current);
    m_current = Text();
    if (m_maxLines >= 0 && m_lines.size() >= m_maxLines)
        m_done = true;
}

} // namespace corvisel
