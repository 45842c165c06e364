; The Brimmock installer: puts the game, its read-me and its licences into the player's own programs
; folder, adds a Start menu entry and an entry in the list of installed programs, and writes an
; uninstaller that removes exactly what was installed. No administrator rights are asked for.
; makensis -DVERSION=1.00 -DVERSION_QUAD=1.0.0.0 -DSTAGE=DIR -DICON=FILE -DOUTFILE=FILE brimmock.nsi
; A 64-bit installer for the 64-bit game: it runs wherever the game does.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimmock"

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
LicenseData "${STAGE}\licenses\Brimmock.txt"

Section "Brimmock"
  SetShellVarContext current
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
  ; The per-user programs folder, when installing made it and nothing else lives there.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
