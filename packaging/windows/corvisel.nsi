; The Windows installer of Corvisel, built by packaging/windows/make-packages
; with Debian's makensis:
;
;   makensis -DVERSION=1.0 -DVERSION4=1.0.0.0 -DCOPYRIGHT=<LICENSE's line>
;            -DSTAGE=<folder> -DICON=<.ico> -DWIZARD=<164x314 .bmp>
;            -DOUTFILE=<setup.exe> corvisel.nsi
;
; STAGE holds what is installed: corvisel.exe, README.txt, LICENSE.txt and
; licences\*.txt. The installer needs no administrator: it installs for the
; user who runs it, into %LOCALAPPDATA%\Programs\Corvisel, with a Start-menu
; shortcut that starts the program with --user-folder (its files then live
; in %LOCALAPPDATA%\corvisel) and an entry in Apps & features. The
; uninstaller removes what was installed and nothing of the user's files.

Unicode true
; A 64-bit installer for a 64-bit program: it runs wherever corvisel.exe
; runs (and under a 64-bit Wine, which tools/windows uses).
Target amd64-unicode
SetCompressor /SOLID lzma
; Each installed file keeps the time it has in STAGE (the commit's time).
SetDateSave on

!macro Required NAME
  !ifndef ${NAME}
    !error "${NAME} must be given (-D${NAME}=...)"
  !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required VERSION4
!insertmacro Required COPYRIGHT
!insertmacro Required STAGE
!insertmacro Required ICON
!insertmacro Required WIZARD
!insertmacro Required OUTFILE

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvisel"
!define PUBLISHER "The Corvisel developers"

Name "Corvisel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Corvisel"
; An update goes where the first installation went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all
BrandingText "Corvisel ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
; The picture beside the first and last page, drawn from the program's icon
; (NSIS's own would be used otherwise).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\corvisel.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--user-folder"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages in the language of Windows, English where it is none of these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "Spanish"

LangString ShortcutText ${LANG_ENGLISH} "Destination addresses for the guests of a virtual LAN"
LangString ShortcutText ${LANG_PORTUGUESEBR} "Endereços de destino para os convidados de uma LAN virtual"
LangString ShortcutText ${LANG_SPANISH} "Direcciones de destino para los invitados de una LAN virtual"

; The installer's own version information.
VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Corvisel"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Corvisel ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "Corvisel-${VERSION}-setup.exe"

Section "Corvisel"
  SetOutPath "$INSTDIR"
  File "${STAGE}\corvisel.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Corvisel.lnk" "$INSTDIR\corvisel.exe" "--user-folder" \
    "$INSTDIR\corvisel.exe" 0 SW_SHOWNORMAL "" "$(ShortcutText)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Corvisel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\corvisel.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\Uninstall.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\Uninstall.exe$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there: aliases.txt and meuip.txt live in
; %LOCALAPPDATA%\corvisel (or wherever the user keeps them) and stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\Corvisel.lnk"
  Delete "$INSTDIR\corvisel.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
