; Ostrel's Windows installer: per user (no administrator), into $LOCALAPPDATA\Programs\Ostrel by
; default. Built by paquet/windows/CMakeLists.txt, which defines VERSION, CONTENU (the folder laid
; out by preparer-contenu.cmake), MACRO (the list of its entries), SORTIE (the installer's path),
; COMPRESSION (NSIS's compressor), ICONE (the program's icon file), SIGNER (the signing command,
; when signed) and ESSAIS (test builds).
;
; Command line: /S installs silently (updates); /relancer starts Ostrel again once done, the new
; version or, when it could not be installed, the previous one (the update's "Installer et
; relancer"); /D=folder, last, another install folder. A running Ostrel is asked to quit.
; Exit codes: 0 installed, 2 not installed and nothing changed (WebView2 runtime missing, Ostrel or
; its back end still running past the wait, a file that could not be written), 1 cancelled by the
; user (NSIS's own).
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID ${COMPRESSION}
ManifestSupportedOS all
!ifdef SIGNER
  ; Authenticode (paquet/windows/CMakeLists.txt): the uninstaller before it is embedded, the
  ; installer once written; either command failing fails the build.
  !uninstfinalize '${SIGNER}' = 0
  !finalize '${SIGNER}' = 0
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinMessages.nsh
!include "${MACRO}"

!define PRODUIT "Ostrel"
!define EDITEUR "Zorvane"
!define PROGRAMME "ostrel.exe"
!define DESINSTALLATEUR "desinstaller.exe"
!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\app.zorvane.ostrel"
; The same entries as the program's own registration of its scheme and of its login start.
!define CLE_SCHEMA "Software\Classes\ostrel"
!define CLE_RUN "Software\Microsoft\Windows\CurrentVersion\Run"
!define CLE_APPROBATION "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
; The Evergreen WebView2 runtime's client: per machine (32-bit view) or per user.
!define CLIENT_WEBVIEW2 "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
; Pauses of half a second: an update's installer starts while the program and its back end are
; ending; a running Ostrel asked to quit may take its stop's 270 seconds.
!define ATTENTES_MISE_A_JOUR 120
!define ATTENTES_ARRET 600

Name "${PRODUIT}"
BrandingText "${PRODUIT} ${VERSION}"
OutFile "${SORTIE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUIT}"
; An update goes where the first install went.
InstallDirRegKey HKCU "${CLE_DESINSTALLATION}" "InstallLocation"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAMME}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductName" "${PRODUIT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "CompanyName" "${EDITEUR}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileDescription" "Installation de ${PRODUIT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "LegalCopyright" "© ${EDITEUR}"

LangString TEXTE_SANS_WEBVIEW2 ${LANG_FRENCH} "${PRODUIT} a besoin du runtime WebView2 de Microsoft, \
  absent de cet ordinateur.$\n$\nInstalle le runtime WebView2 « Evergreen », que Microsoft propose sur \
  sa page WebView2, puis relance cette installation."
LangString TEXTE_PROGRAMME_OUVERT ${LANG_FRENCH} "${PRODUIT} ou son tableau de bord est encore ouvert. \
  Quitte-le (menu de son icône de notification, « Quitter Ostrel »), puis réessaie."
LangString TEXTE_FERMER_OSTREL ${LANG_FRENCH} "${PRODUIT} est ouvert : il va être fermé. Son tableau de \
  bord s'arrête d'abord, ce qui peut prendre deux minutes."
LangString TEXTE_FERMETURE ${LANG_FRENCH} "Fermeture de ${PRODUIT}…"
LangString TEXTE_NON_INSTALLE ${LANG_FRENCH} "${PRODUIT} n'a pas été installé ; rien n'a été changé."
LangString TEXTE_NON_DESINSTALLE ${LANG_FRENCH} "${PRODUIT} n'a pas été désinstallé."

; A file that cannot be written fails the install (never a skipped file, silently or not).
AllowSkipFiles off
!include "remplacement.nsh"

; Whether the command line holds /relancer.
!macro _relance_demandee _a _b _t _f
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/relancer" $R0
  IfErrors `${_f}` `${_t}`
!macroend
!define relance_demandee `"" relance_demandee ""`

Function .onInit
  SetShellVarContext current
  ${If} ${relance_demandee}
    StrCpy $attentes_max ${ATTENTES_MISE_A_JOUR}
  ${Else}
    StrCpy $attentes_max ${ATTENTES_ARRET}
  ${EndIf}
!ifdef ESSAIS
  ; The tests shorten the wait.
  ReadEnvStr $0 OSTREL_ESSAI_ATTENTES_INSTALLATION
  ${IfThen} $0 != "" ${|} StrCpy $attentes_max $0 ${|}
!endif
  Call webview2_present
  Pop $0
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONSTOP "$(TEXTE_SANS_WEBVIEW2)" /SD IDOK
    Call relancer
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

; With /relancer: Ostrel again, whichever version the folder holds.
Function relancer
  ${If} ${relance_demandee}
  ${AndIf} ${FileExists} "$INSTDIR\${PROGRAMME}"
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${PROGRAMME}"'
  ${EndIf}
FunctionEnd

; Pushes 1 when a version of the runtime is registered ("pv" set, and not 0.0.0.0), else 0.
Function webview2_present
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${CLIENT_WEBVIEW2}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${CLIENT_WEBVIEW2}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    Push 0
  ${Else}
    Push 1
  ${EndIf}
FunctionEnd

!insertmacro FONCTION_FERMER_OSTREL "" "$(TEXTE_NON_INSTALLE)"
!insertmacro FONCTION_FERMER_OSTREL "un." "$(TEXTE_NON_DESINSTALLE)"

; The uninstaller's wait: until no Ostrel runs and the program's file, if any, can be written.
Function un.attendre_programme
  StrCpy $essais 0
  ${Do}
    FindWindow $0 "${CLASSE_OSTREL}"
    ${If} $0 == 0
      ${IfNot} ${FileExists} "$INSTDIR\${PROGRAMME}"
        ${Break}
      ${EndIf}
      ClearErrors
      FileOpen $0 "$INSTDIR\${PROGRAMME}" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
    ${EndIf}
    IntOp $essais $essais + 1
    ${If} $essais >= ${ATTENTES_ARRET}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(TEXTE_PROGRAMME_OUVERT)" /SD IDCANCEL IDRETRY reessayer
      SetErrorLevel 2
      Quit
      reessayer:
      StrCpy $essais 0
    ${EndIf}
    Sleep ${PAUSE_ATTENTE_MS}
  ${Loop}
FunctionEnd

Section
  Call fermer_ostrel
  ; An update replaces the folders whole: nothing of the older version's stays beside the new.
  !insertmacro OSTREL_REMPLACER_VERSION
  WriteUninstaller "$INSTDIR\${DESINSTALLATEUR}"
  CreateShortcut "$SMPROGRAMS\${PRODUIT}.lnk" "$INSTDIR\${PROGRAMME}"

  WriteRegStr HKCU "${CLE_SCHEMA}" "" "URL:${PRODUIT}"
  WriteRegStr HKCU "${CLE_SCHEMA}" "URL Protocol" ""
  WriteRegStr HKCU "${CLE_SCHEMA}\DefaultIcon" "" '"$INSTDIR\${PROGRAMME}",0'
  WriteRegStr HKCU "${CLE_SCHEMA}\shell\open\command" "" '"$INSTDIR\${PROGRAMME}" "%1"'

  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayName" "${PRODUIT}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "Publisher" "${EDITEUR}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayIcon" '"$INSTDIR\${PROGRAMME}",0'
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\${DESINSTALLATEUR}"'
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\${DESINSTALLATEUR}" /S'
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "EstimatedSize" $0
SectionEnd

Function .onInstSuccess
  Call relancer
FunctionEnd

Function .onInstFailed
  Call relancer
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; What the installer added and what the program wrote of its own (its login start); the user's
; data folder and preferences stay.
Section "Uninstall"
  Call un.fermer_ostrel
  Call un.attendre_programme
  !insertmacro TOUTES_LES_ENTREES RETIRER_ENTREE
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUIT}.lnk"
  DeleteRegKey HKCU "${CLE_SCHEMA}"
  DeleteRegKey HKCU "${CLE_DESINSTALLATION}"
  DeleteRegValue HKCU "${CLE_RUN}" "${PRODUIT}"
  DeleteRegValue HKCU "${CLE_APPROBATION}" "${PRODUIT}"
SectionEnd
