#include "aliasdata/allocation.h"

#include <cstring>

#include <QByteArrayView>
#include <QSet>

namespace corvisel {

namespace {

constexpr int FirstHost = 1;
constexpr int LastHost = 250;

// The longest destination a candidate can be: "255.255.255." and "250".
constexpr qsizetype LongestCandidate = 15;

bool blank(char c) { return static_cast<unsigned char>(c) <= 32; }

QByteArrayView trimmedView(QByteArrayView text)
{
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// What the lines kept past the table's rows hold, read as the rows are (a
// guest and its destination cut at the first space, both trimmed): the
// destinations short enough to be a candidate, and whether one of them
// lists `guest`. One pass, however long the lines.
struct KeptLines {
    QSet<Text> destinations;
    bool listsGuest = false;
};

KeptLines scanKeptLines(const Text &kept, const Text &guest)
{
    KeptLines found;
    const char *at = kept.constData();
    const char *const end = at + kept.size();
    while (at < end) {
        const char *lineEnd = static_cast<const char *>(memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        const QByteArrayView line(at, lineEnd - at);
        const char *space = static_cast<const char *>(memchr(at, ' ', size_t(lineEnd - at)));
        const QByteArrayView destination = trimmedView(space ? line.sliced(space + 1 - at) : line);
        if (space && trimmedView(line.first(space - at)) == QByteArrayView(guest))
            found.listsGuest = true;
        if (!destination.isEmpty() && destination.size() <= LongestCandidate)
            found.destinations.insert(destination.toByteArray());
        at = lineEnd + 1;
    }
    return found;
}

bool isDestination(const AliasTable &table, const KeptLines &kept, const Text &address)
{
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row)
        if (table.destination(row) == address)
            return true;
    return kept.destinations.contains(address);
}

int firstFreeRow(const AliasTable &table)
{
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row)
        if (table.destination(row).isEmpty())
            return row;
    return -1;
}

} // namespace

AddResult addGuest(AliasTable &table, const Text &guestField, const Text &localField)
{
    static const Text unset("0.0.0.0");
    AddResult result;
    result.guest = trimmed(guestField);
    if (result.guest.isEmpty() || result.guest == unset) {
        result.outcome = AddOutcome::Ignored;
        return result;
    }

    const Text local = trimmed(localField);
    if (local == unset) {
        result.outcome = AddOutcome::LocalAddressUnset;
        return result;
    }

    // Guest cells are compared as they stand, untrimmed; so are the guests
    // of the lines kept past the rows, as a load would put them in a cell.
    const KeptLines kept = scanKeptLines(table.hiddenLines(), result.guest);
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        if (table.guest(row) == result.guest) {
            result.outcome = AddOutcome::AlreadyListed;
            return result;
        }
    }
    if (kept.listsGuest) {
        result.outcome = AddOutcome::AlreadyListed;
        return result;
    }

    // The subnet prefix: the local address up to and including its last ".".
    const qsizetype lastDot = local.lastIndexOf('.');
    if (lastDot < 0) {
        result.outcome = AddOutcome::NoSubnetPrefix;
        return result;
    }
    const Text prefix = local.left(lastDot + 1);

    for (int host = FirstHost; host <= LastHost; ++host) {
        const Text candidate = prefix + Text::number(host);
        if (candidate == local || isDestination(table, kept, candidate))
            continue;
        const int row = firstFreeRow(table);
        if (row < 0) {
            // Every row holds a destination: nothing is written.
            result.outcome = AddOutcome::NoFreeRow;
            return result;
        }
        table.setGuest(row, result.guest);
        table.setDestination(row, candidate);
        result.outcome = AddOutcome::Added;
        result.destination = candidate;
        result.row = row;
        return result;
    }

    result.outcome = AddOutcome::NoFreeDestination;
    return result;
}

Text addGuestMessage(const AddResult &result, LanguageCode code)
{
    switch (result.outcome) {
    case AddOutcome::Ignored:
        return Text();
    case AddOutcome::LocalAddressUnset:
        return texts::localAddressRequired(code);
    case AddOutcome::AlreadyListed:
        return texts::guestAlreadyListed(result.guest);
    case AddOutcome::NoSubnetPrefix:
        return texts::localAddressWithoutPrefix(code);
    case AddOutcome::NoFreeDestination:
        return texts::noFreeDestination();
    case AddOutcome::NoFreeRow:
        return texts::noFreeRow(code);
    case AddOutcome::Added:
        return texts::guestAdded(code, result.guest);
    }
    return Text();
}

} // namespace corvisel
