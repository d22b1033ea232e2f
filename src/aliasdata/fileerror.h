#pragma once
// The one form of every file message, "<what> "<file>". <reason>", with the
// reason always in English.

#include <stdexcept>

#include <QString>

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

// The reasons that are not the system's.
inline constexpr char NotRegular[] = "Not a regular file";
inline constexpr char NotLoaded[] = "It could not be read when it was loaded, so it is kept as it is";
inline constexpr char WrittenShort[] = "The file was not written in full";
inline constexpr char FolderBusy[] = "Another program is saving in this folder";
inline constexpr char LockNotRegular[] =
    "Not a regular file, so copies of Corvisel cannot take turns saving in this folder; remove it, or press Save "
    "again to save without taking turns";
inline constexpr char ForeignLink[] =
    "It is a link that another user may have put here, so Corvisel does not follow it";
inline constexpr char ForeignHardLink[] = "It is a second name of a file of someone else's, which another user may "
                                          "have put here, so Corvisel does not use it";
// With the name of what is in the way in %1.
inline constexpr char PlantedJournal[] = "Something that is no journal of Corvisel's is at \"%1\", where the save of "
                                         "this file keeps its journal; remove it and press Save again";
inline constexpr char Replaced[] = "Another program replaced it during the save; press Save again";
inline constexpr char Shortened[] = "Another program shortened it while Corvisel was showing it; start Corvisel again";
inline constexpr char ForeignFile[] =
    "It belongs to another user, and the folder lets only its owner replace it (a shared folder)";
inline constexpr char JournalPending[] =
    "A save stopped while writing it, and its old content is not back yet; start Corvisel again";
// With the system's reason in %1.
inline constexpr char NotRestoredYet[] = "%1; its old content will be put back when Corvisel starts again";
// With the system's reason in %1 and the kept file's name in %2.
inline constexpr char NotPutBack[] =
    "It was replaced, and putting the old file back failed (%1); the old file is kept as \"%2\"";
inline constexpr char NotKept[] = "It was replaced, and putting the old file back failed (%1)";

// The file's absolute name, with '/' between folders.
QString absolute(const QString &fileName);

// The message "<what> "<file>". <reason>".
QString message(const char *what, const QString &fileName, const QString &reason);
// Throws the FileError "<what> "<file>". <reason>".
[[noreturn]] void fail(const char *what, const QString &fileName, const QString &reason);
[[noreturn]] void fail(const char *what, const QString &fileName, const char *reason);
// The same with the system's reason for an errno value.
[[noreturn]] void failErrno(const char *what, const QString &fileName, int error);

} // namespace fileerror

} // namespace corvisel
