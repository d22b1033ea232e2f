#pragma once
// The user's folders for the program's own bookkeeping, which need no
// window: the state folder (the journals of saves written in place, where
// their folder takes no new file, and the notes of where a journal is) and
// the runtime folder (the locks of folders that take no lock file).

#include <QString>

namespace corvisel {
namespace folders {

// $XDG_STATE_HOME/corvisel, or ~/.local/state/corvisel where XDG_STATE_HOME
// is unset or not absolute; empty when neither is known.
QString stateFolder();

// $XDG_RUNTIME_DIR/corvisel where XDG_RUNTIME_DIR is absolute, otherwise
// the state folder.
QString runtimeFolder();

} // namespace folders
} // namespace corvisel
