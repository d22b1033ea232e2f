#pragma once
// Every text the program shows, in Portuguese, Spanish and English, but for
// the fixed captions the windows are created with, which their forms
// (app/*.ui) hold. Texts are Windows-1252 bytes (see text.h).

#include <QList>

#include "texts/text.h"

namespace corvisel {

// 1 Portuguese, 2 Spanish, 3 English; any other value is held and saved back.
using LanguageCode = qint32;

namespace texts {

// Texts put in place by ApplyLanguage, in the order it assigns them.
struct LanguageSet {
    Text guestHeading;
    Text destinationHeading;
    Text saveButton;
    Text exitButton;
    Text aboutButton;
    Text localAddressLabel;
    Text guestFieldLabel;
    Text restartNotice;
    Text discardQuestion;
    Text aboutCaption;
    Text versionLine;
};

// The set for code 1, 2 or 3; nullptr for any other code.
const LanguageSet *languageSet(LanguageCode code);

// The process-wide message texts that ApplyLanguage overwrites together.
// Empty at start.
struct MessageTexts {
    Text restartNotice;
    Text discardQuestion;
    Text aboutCaption;
    Text versionLine;
};
MessageTexts &messageTexts();

// Messages picked by the language code when they are shown: 1 Portuguese,
// 2 Spanish, every other code English.
Text localAddressRequired(LanguageCode code);
Text guestAdded(LanguageCode code, const Text &guest);
Text addressNotDetected(LanguageCode code);
Text localAddressWithoutPrefix(LanguageCode code);
Text noFreeRow(LanguageCode code);
// Asked before a save overwrites files that another program changed;
// fileNames as "aliases.txt" or "aliases.txt, meuip.txt".
Text fileChangedQuestion(LanguageCode code, const Text &fileNames);
// Said once by the start-up load when the alias file holds more lines than
// the table's rows.
Text hiddenLinesNotice(LanguageCode code, const Text &fileName);
// The label of a long save's progress bar.
Text savingProgress(LanguageCode code);
// Said at start-up when a save that stopped in the middle had left these
// files (one, or both) half written and their old content was put back.
Text filesRestored(LanguageCode code, const QList<Text> &fileNames);
// Said at start-up when a save of these files (one, or both) stopped before
// it changed them: they are as they were, but the save did not finish.
Text savesNotFinished(LanguageCode code, const QList<Text> &fileNames);
// Why a save refused a file: another program (an editor, a virus scanner)
// held it open without sharing it for longer than a moment.
// The last save of a file stopped in the middle, and another program
// changed the file since: its old content is kept in the file keptAs.
Text oldContentKept(LanguageCode code, const Text &fileName, const Text &keptAs);
Text fileInUse(LanguageCode code);
// The reasons of file messages that are the program's own (the system's
// keep their English wording); "%1" and "%2" where their pieces go.
enum class FileReason {
    NotRegular,
    NotLoaded,
    WrittenShort,
    FolderBusy,
    LockNotRegular,
    ForeignLink,
    ForeignHardLink,
    PlantedJournal, // %1: what is in the way
    Replaced,
    Shortened,
    ForeignFile,
    JournalPending,
    NotRestoredYet, // %1: the system's reason
    NotPutBack,     // %1: the system's reason, %2: where the old file is kept
    NotKept,        // %1: the system's reason
};
Text fileReason(LanguageCode code, FileReason reason);

// Names that screen readers read, picked the same way.
Text languageGroupName(LanguageCode code);        // the group of the flags
Text languageInUse(LanguageCode code);            // said once the language changes, in it
Text versionFieldName(LanguageCode code);         // the About box's version line
Text gridRowName(LanguageCode code, int gridRow); // a row of the table, from 1

// Messages that read the same in every language.
Text guestAlreadyListed(const Text &guest);
Text noFreeDestination();

// Fixed texts.
Text appTitle();           // "Corvisel"
Text warningTitle();       // "Perigo"
Text loaderGuestHeading(); // written when the table is reset
Text loaderDestinationHeading();
Text skinCaption(qint32 skinIndex); // "S&kin " + index

// Texts of the control library (Portuguese in every language).
Text fieldHint();                       // default tool tip of the filtered field
Text buttonHint();                      // default tool tip of the styled buttons
Text spacesRefused();                   // "Não é permitido espaços"
Text characterRefused(unsigned char c); // "O caracter c (n) não é permitido"
Text codeAlignmentRefused();
Text codeSpacesRefused();
Text codeAccentsRefused();
Text codeBadFirst(unsigned char c);
Text codeBadLast(unsigned char c);
Text doubledRefused(unsigned char c);

} // namespace texts
} // namespace corvisel
