#include "aliasdata/allocation.h"

namespace corvisel {

namespace {

constexpr int FirstHost = 1;
constexpr int LastHost = 250;

bool isDestination(const AliasTable &table, const Text &address)
{
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row)
        if (table.destination(row) == address)
            return true;
    return false;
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

    // Guest cells are compared as they stand, untrimmed.
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        if (table.guest(row) == result.guest) {
            result.outcome = AddOutcome::AlreadyListed;
            return result;
        }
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
        if (candidate == local || isDestination(table, candidate))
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
