; The Windows installer of one build of octaloop, made by packaging/windows-packages:
;   makensis -DVERSION=1.0 -DARCH=x64|x86 -DPAYLOAD=FOLDER -DOUTFILE=FILE windows-installer.nsi
; PAYLOAD holds octaloop.exe, LICENSE and README.txt. The program goes to Program Files (the
; 64-bit one for x64), with a Start-menu shortcut and an uninstaller that Windows lists under its
; installed programs; the uninstaller removes all of it again.

!ifndef VERSION | ARCH | PAYLOAD | OUTFILE
  !error "VERSION, ARCH, PAYLOAD and OUTFILE must be defined"
!endif

!if "${ARCH}" == "x64"
  Target amd64-unicode
!else
  Unicode true
!endif
SetCompressor /SOLID lzma
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\octaloop"

Name "octaloop ${VERSION}"
OutFile "${OUTFILE}"
!if "${ARCH}" == "x64"
  InstallDir "$PROGRAMFILES64\octaloop"
!else
  InstallDir "$PROGRAMFILES\octaloop"
!endif
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${PAYLOAD}\LICENSE"

Function .onInit
  SetShellVarContext all
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
FunctionEnd

Function un.onInit
  SetShellVarContext all
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
FunctionEnd

Section "octaloop"
  SetOutPath "$INSTDIR"
  File "${PAYLOAD}\octaloop.exe"
  File "${PAYLOAD}\LICENSE"
  File "${PAYLOAD}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\octaloop.lnk" "$INSTDIR\octaloop.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "octaloop ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the octaloop developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\octaloop.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\octaloop.lnk"
  Delete "$INSTDIR\octaloop.exe"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
