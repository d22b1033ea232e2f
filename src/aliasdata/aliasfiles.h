#pragma once
// aliases.txt and meuip.txt: AliasFiles loads them into a table and its
// settings and saves them back. Both files lie in the process's current
// directory, and are opened by their names in it, whatever bytes the
// folder's own name holds.

#include <QStringList>

#include "aliasdata/aliasformat.h"
#include "aliasdata/aliastable.h"
#include "aliasdata/fileerror.h"
#include "aliasdata/filereading.h"
#include "aliasdata/linesplitter.h"
#include "aliasdata/settings.h"

namespace corvisel {

inline constexpr char AliasFileName[] = "aliases.txt";
inline constexpr char SettingsFileName[] = "meuip.txt";

// The window's side of loading and saving: the text of the local address
// field, the skin and the language, the questions and the notices. The file
// logic works with applySkin and applyLanguage doing nothing.
class AliasDataHost
{
public:
    virtual ~AliasDataHost() = default;
    virtual Text localAddress() const = 0;
    virtual void setLocalAddress(const Text &text) = 0;
    virtual void applySkin() = 0; // may throw
    virtual void applyLanguage() = 0;
    // A save found these files (as the program names them) changed by
    // another program since they were loaded or last saved: may it
    // overwrite them? A host that cannot ask says no.
    virtual bool confirmOverwrite(const QStringList &fileNames)
    {
        (void)fileNames;
        return false;
    }
    // Every text of the host that a later save may write, including texts
    // it keeps to bring back (a field's undo history): long lines stay
    // mapped while any of them points into their mapping.
    virtual QList<Text> heldTexts() const { return {localAddress()}; }
    // A save wrote `done` of its `total` bytes; a load (the one that ends a
    // save too) read another mebibyte. The host may show it and let its
    // windows paint, but must change nothing that is loaded or saved.
    virtual void saveProgress(qint64 done, qint64 total)
    {
        (void)done;
        (void)total;
    }
    virtual void stillLoading() {}
    // The load found these files (as the program names them) left half
    // written by a save that stopped in the middle, and put back what they
    // held before that save.
    virtual void filesRestored(const QStringList &fileNames) { (void)fileNames; }
    // The load found the journals of these files, left by a save that
    // stopped before it changed them: they are as they were before that
    // save, which did not finish.
    virtual void savesNotFinished(const QStringList &fileNames) { (void)fileNames; }
    // The load found the journal of a save of `fileName` that stopped in
    // the middle, but the file holds neither what that save left nor what
    // it was writing: another program changed it since. The file stays as
    // it is; what it held before that save is kept in the file `keptAs`.
    virtual void oldContentKept(const QString &fileName, const QString &keptAs)
    {
        (void)fileName;
        (void)keptAs;
    }
};

// The two files of one table. It owns everything that ties the table to
// them: what the last load or save found on disk (which the next save
// compares with what is there), the mappings that the table's long lines
// point into, and what the lock of the folder has already reported. One per
// table; it lives no longer than the table, the settings and the host it is
// given.
//
// load and save throw FileError. A file that could not be loaded, or is not
// a regular file, is never replaced: the save refuses both files, naming it.
// A save writes both files in full and syncs them before either replaces its
// namesake, and a failure at any step leaves both as they were. A file
// changed by another program since it was loaded or saved is replaced only
// when the host's confirmOverwrite agrees; otherwise save returns false and
// nothing changes. A save that succeeds loads both files again.
class AliasFiles
{
public:
    AliasFiles(AliasTable &table, Settings &settings, AliasDataHost &host);
    ~AliasFiles();
    AliasFiles(const AliasFiles &) = delete;
    AliasFiles &operator=(const AliasFiles &) = delete;

    void load();
    bool save();

private:
    // Unmaps the long lines that none of the table's, the settings' and the
    // host's texts points into any more.
    void releaseUnused();

    AliasTable &m_table;
    Settings &m_settings;
    AliasDataHost &m_host;
    LoadedFiles m_loaded;
    bool m_lockReported = false; // a lock name that is no regular file: said once
};

} // namespace corvisel
