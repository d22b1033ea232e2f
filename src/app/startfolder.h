#pragma once
// The folder the program runs in. Corvisel keeps aliases.txt and meuip.txt
// in its working folder; the menu entry passes --user-folder so that a
// program started from a launcher works in a folder of its own per user,
// $XDG_DATA_HOME/corvisel (~/.local/share/corvisel by default), instead of
// whatever folder the launcher had. Without the option the current folder
// is kept.

#include <QString>
#include <QStringList>

namespace corvisel {

// The option the desktop entry passes.
inline constexpr char userFolderOption[] = "--user-folder";

// The platform's per-user folder: $XDG_DATA_HOME/corvisel, or
// ~/.local/share/corvisel where XDG_DATA_HOME is unset, empty or not
// absolute (%LOCALAPPDATA%\corvisel on Windows).
QString userFolder();

// Handles the command line (arguments as QCoreApplication::arguments()
// gives them, the program's name first). With --user-folder: creates the
// per-user folder (owner-only) if missing and makes it the current
// directory. Returns false with a message in *error when that fails; the
// current directory is then unchanged. Other arguments are ignored.
bool enterStartFolder(const QStringList &arguments, QString *error);

} // namespace corvisel
