/*
 * Takes the place of the system's platform for as long as the object lives: calls are counted or
 * listed in public fields, and answers come from fields that can be set beforehand.
 */
#include "platform/fakeplatform.h"

namespace corvisel {

// Each instance puts back the pointer it found, so nested ones must be destroyed in reverse order
// of creation.
FakePlatform::FakePlatform() : m_previous(installPlatform(this)) {}
FakePlatform::~FakePlatform() { installPlatform(m_previous); }

void FakePlatform::startSockets() { ++socketStarts; }
void FakePlatform::stopSockets() { ++socketStops; }

std::optional<Text> FakePlatform::firstLocalAddress()
{
    ++lookups;
    return resolved;
}

void FakePlatform::beepError()
{
    ++beeps;
    if (onBeep)
        onBeep();
}
void FakePlatform::openWebAddress(const QString &address) { opened << address; }
void FakePlatform::requestHelp(int context) { helpRequests << context; }

QString FakePlatform::clipboardText(QClipboard::Mode mode) { return qtClipboardText(mode); }

QString FakePlatform::userFolder() { return userFolderPath; }

bool FakePlatform::enterFolder(const QString &folder, QString *reason)
{
    // Recorded before the refusal is looked at, so a refused folder is listed too.
    enteredFolders << folder;
    if (folderRefusal.isEmpty())
        return true;
    *reason = folderRefusal;
    return false;
}

int FakePlatform::latinLetterKey(quint32 nativeScanCode, quint32 nativeVirtualKey)
{
    if (letterKeys.isEmpty())
        return systemPlatform().latinLetterKey(nativeScanCode, nativeVirtualKey);
    // Once one key is named, any scan code not listed gives 0.
    return letterKeys.value(nativeScanCode);
}

} // namespace corvisel
