#pragma once
// The one form of every file message, "<what> "<file>". <reason>": the
// system's reasons in English, the program's own in the user's language.

#include <stdexcept>

#include <QString>

#include "texts/texts.h"

namespace corvisel {

// A file that exists but cannot be read, or cannot be written. The message
// (UTF-8) names the file by its absolute path and gives the reason, always
// in English:
//   Cannot open file "/home/u/aliases.txt". Permission denied
//   Cannot create file "/home/u/meuip.txt". Is a directory
//   Cannot write file "/home/u/meuip.txt". No space left on device
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace fileerror {

// The reasons that are the program's own, in the language spoken while a
// load or a save runs (see Speaking); the system's reasons stay in English.
using texts::FileReason;
inline constexpr FileReason NotRegular = FileReason::NotRegular;
inline constexpr FileReason NotLoaded = FileReason::NotLoaded;
inline constexpr FileReason WrittenShort = FileReason::WrittenShort;
inline constexpr FileReason FolderBusy = FileReason::FolderBusy;
inline constexpr FileReason LockNotRegular = FileReason::LockNotRegular;
inline constexpr FileReason ForeignLink = FileReason::ForeignLink;
inline constexpr FileReason ForeignHardLink = FileReason::ForeignHardLink;
inline constexpr FileReason PlantedJournal = FileReason::PlantedJournal; // %1: what is in the way
inline constexpr FileReason Replaced = FileReason::Replaced;
inline constexpr FileReason Shortened = FileReason::Shortened;
inline constexpr FileReason ForeignFile = FileReason::ForeignFile;
inline constexpr FileReason JournalPending = FileReason::JournalPending;
inline constexpr FileReason NotRestoredYet = FileReason::NotRestoredYet; // %1: the system's reason
inline constexpr FileReason NotPutBack = FileReason::NotPutBack;         // %1: the system's reason, %2: the kept file
inline constexpr FileReason NotKept = FileReason::NotKept;               // %1: the system's reason

// The language of the program's own reasons while it lives (a load or a
// save); English outside one.
class Speaking
{
public:
    explicit Speaking(LanguageCode code);
    ~Speaking();
    Speaking(const Speaking &) = delete;
    Speaking &operator=(const Speaking &) = delete;

private:
    LanguageCode m_previous;
};

// One of the program's own reasons, in the language spoken now.
QString reason(FileReason reason);

// The file's absolute name, with '/' between folders.
QString absolute(const QString &fileName);

// The message "<what> "<file>". <reason>".
QString message(const char *what, const QString &fileName, const QString &reason);
// Throws the FileError "<what> "<file>". <reason>".
[[noreturn]] void fail(const char *what, const QString &fileName, const QString &reason);
[[noreturn]] void fail(const char *what, const QString &fileName, FileReason reason);
// The same with the system's reason for an errno value.
[[noreturn]] void failErrno(const char *what, const QString &fileName, int error);

} // namespace fileerror

} // namespace corvisel
