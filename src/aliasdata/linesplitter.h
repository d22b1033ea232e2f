#pragma once
// Line splitting, the rule both files share: a line ends at CR LF, a lone CR
// or a lone LF, and a NUL byte ends the text.

#include <QList>

#include "texts/text.h"

namespace corvisel {

// Cuts a stream of bytes into lines, chunk by chunk. A CR that ends one chunk
// and an LF that starts the next are one line break. The splitter is done as
// soon as it holds maxLines lines or meets a NUL byte.
//
// A line longer than deferLimit is not gathered piece by piece: the splitter
// only notes where it lies in the stream, and the reader fetches it in one
// piece afterwards, into a buffer of its exact size.
class LineSplitter
{
public:
    struct Deferred {
        qsizetype index; // in lines()
        qint64 start;    // position in the stream
        qint64 length;
        qint64 firstSpace; // within the line, or -1
    };

    explicit LineSplitter(int maxLines, qint64 deferLimit = -1) : m_maxLines(maxLines), m_deferLimit(deferLimit) {}

    bool done() const { return m_done; }
    QList<Text> &lines() { return m_lines; }
    const QList<Deferred> &deferred() const { return m_deferred; }
    // Done because it holds maxLines lines: the next line would start at
    // restStart() in the stream, or one byte later when the last line ended
    // in a CR at the end of a chunk and the next byte is an LF.
    bool full() const { return m_maxLines >= 0 && m_lines.size() >= m_maxLines; }
    qint64 restStart() const { return m_lineStart; }
    bool lfMayFollow() const { return m_skipLf; }

    void feed(const char *data, qsizetype size);

    // End of the text: a last line without a break counts when it holds
    // something; a break at the very end adds no empty line.
    void finish() { finishAt(m_fed); }

private:
    void take(const char *data, qsizetype size);
    void finishAt(qint64 end);
    void endLine(qint64 end);

    int m_maxLines;
    qint64 m_deferLimit;
    QList<Text> m_lines;
    QList<Deferred> m_deferred;
    Text m_current;
    qint64 m_fed = 0;         // bytes fed so far
    qint64 m_lineStart = 0;   // where the current line began
    qint64 m_lineLength = 0;  // bytes of the current line so far
    qint64 m_firstSpace = -1; // in the current line
    bool m_skipLf = false;
    bool m_deferring = false;
    bool m_done = false;
};

} // namespace corvisel
