#pragma once
// aliases.txt and meuip.txt: reading, writing, LoadAliasData and
// SaveAliasData. Both files lie in the process's current directory.

#include <stdexcept>

#include <QStringList>

#include "aliasdata/aliastable.h"
#include "aliasdata/settings.h"

namespace corvisel {

inline constexpr char AliasFileName[] = "aliases.txt";
inline constexpr char SettingsFileName[] = "meuip.txt";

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

// What loading and saving touch outside the table and the settings: the text
// of the local address field, the skin and the language. The file logic works
// with applySkin and applyLanguage doing nothing.
class AliasDataHost
{
public:
    virtual ~AliasDataHost() = default;
    virtual Text localAddress() const = 0;
    virtual void setLocalAddress(const Text &text) = 0;
    virtual void applySkin() = 0;     // may throw
    virtual void applyLanguage() = 0;
    // A save found these files (as the program names them) changed by
    // another program since they were loaded or last saved: may it
    // overwrite them? A host that cannot ask says no.
    virtual bool confirmOverwrite(const QStringList &fileNames)
    {
        (void)fileNames;
        return false;
    }
};

// The line rules shared by both files. splitLines cuts at CR LF, lone CR and
// lone LF, stops at a NUL byte, and keeps at most maxLines lines (-1: all).
QList<Text> splitLines(const Text &bytes, int maxLines = -1);
// Every line followed by CR LF; no lines gives an empty text.
Text joinLines(const QList<Text> &lines);

// Reads at most maxLines lines of a file without holding more of it than
// those lines. Returns false when the file does not exist; throws FileError
// when it exists but cannot be read.
bool readLines(const QString &fileName, int maxLines, QList<Text> *lines);

// The reading rule of one aliases.txt line: cut at its first space.
void parseAliasLine(const Text &line, Text *guest, Text *destination);
// The lines of aliases.txt for rows 1 to 99.
QList<Text> aliasLines(const AliasTable &table);
// The four lines of meuip.txt.
QList<Text> settingsLines(const Text &localAddress, const Settings &settings);

// LoadAliasData and SaveAliasData. Both throw FileError.
//
// A file that could not be loaded, or is not a regular file, is never
// replaced: the save refuses both files, naming it. A save writes both files
// in full and syncs them before either replaces its namesake, and a failure
// at any step leaves both as they were. A file changed by another program
// since it was loaded or saved is replaced only when the host's
// confirmOverwrite agrees; otherwise saveAliasData returns false and
// nothing changes.
void loadAliasData(AliasTable &table, Settings &settings, AliasDataHost &host);
bool saveAliasData(AliasTable &table, Settings &settings, AliasDataHost &host);

} // namespace corvisel
