#pragma once
// Adding a guest: the lowest free host number from 1 to 250 in the local
// subnet becomes the guest's destination, in the first row without one. The
// destinations and guests of the lines kept past the rows count as the
// rows' do.

#include "aliasdata/aliastable.h"
#include "texts/texts.h"

namespace corvisel {

enum class AddOutcome {
    Ignored,           // empty guest or "0.0.0.0": nothing happens, silently
    LocalAddressUnset, // the local address is "0.0.0.0"
    AlreadyListed,     // a guest cell holds the guest
    NoSubnetPrefix,    // the local address holds no "."
    NoFreeDestination, // host numbers 1 to 250 all taken
    NoFreeRow,         // every row from 1 to 99 holds a destination
    Added,
};

struct AddResult {
    AddOutcome outcome = AddOutcome::Ignored;
    Text guest;       // trimmed
    Text destination; // when Added
    int row = -1;     // when Added
};

// Runs the allocation on the table; changes it only when Added.
AddResult addGuest(AliasTable &table, const Text &guestField, const Text &localField);

// The message to show for a result under a language code; empty for Ignored.
Text addGuestMessage(const AddResult &result, LanguageCode code);

} // namespace corvisel
