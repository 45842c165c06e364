; The Brimmock installer: puts the game, its read-me and its licences into the player's own programs
; folder, adds a Start menu entry and an entry in the list of installed programs, and writes an
; uninstaller that removes exactly what was installed. No administrator rights are asked for.
; makensis -DVERSION=1.00 -DVERSION_QUAD=1.0.0.0 -DSTAGE=DIR -DICON=FILE -DLICENCE_PAGE=FILE -DOUTFILE=FILE
;   brimmock.nsi
; LICENCE_PAGE is the game's licence with each paragraph on one line, for the page to wrap to its width.
; A 64-bit installer for the 64-bit game: it runs wherever the game does.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\Brimmock"

Name "Brimmock"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Brimmock"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Brimmock"
VIAddVersionKey /LANG=1033 "CompanyName" "Bramblewick Softworks"
VIAddVersionKey /LANG=1033 "FileDescription" "Brimmock ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 Bramblewick Softworks"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${LICENCE_PAGE}"

Section "Brimmock" SectionBrimmock
  SetShellVarContext current
  ; What installing makes beyond its own entry and folder: the list of installed programs and the
  ; per-user programs folder, when this user has none yet. The entry remembers it for the uninstaller;
  ; installing again over an installed game keeps what the first install found.
  ClearErrors
  EnumRegKey $0 HKCU "${UNINSTALL_LIST}" 0
  IfErrors 0 +2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "BrimmockMadeTheList" 1
  IfFileExists "$LOCALAPPDATA\Programs\*.*" +2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "BrimmockMadeTheProgramsFolder" 1
  SetOutPath "$INSTDIR"
  File "${STAGE}\brimmock.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${STAGE}\licenses\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Brimmock.lnk" "$INSTDIR\brimmock.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Brimmock"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Bramblewick Softworks"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brimmock.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size the list of installed programs shows, in KB.
  SectionGetSize ${SectionBrimmock} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only the installed files are deleted, and the folders only when they are then empty, so nothing of
; the player's own is ever removed, even from a folder they chose themselves.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Brimmock.lnk"
  Delete "$INSTDIR\brimmock.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licenses\*.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "BrimmockMadeTheProgramsFolder"
  ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "BrimmockMadeTheList"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The per-user programs folder and the list of installed programs, when installing made them and
  ; nothing else has come into them since.
  StrCmp $0 1 0 +2
    RMDir "$LOCALAPPDATA\Programs"
  StrCmp $1 1 0 +2
    DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
SectionEnd
