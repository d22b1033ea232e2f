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
// (UTF-8) names the file by its absolute path and gives the system's reason:
//   Cannot open file "/home/u/aliases.txt". Permission denied
//   Cannot create file "/home/u/meuip.txt". Is a directory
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

// LoadAliasData and SaveAliasData. Throw FileError; see aliasfiles.cpp.
void loadAliasData(AliasTable &table, Settings &settings, AliasDataHost &host);
void saveAliasData(AliasTable &table, Settings &settings, AliasDataHost &host);

} // namespace corvisel
