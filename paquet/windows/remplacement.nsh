; Replacing the installed version whole, or not at all (ostrel.nsi's install section). The new
; version is laid out beside the old one, in NOUVELLE. Once no Ostrel runs and no process holds a
; file of the old version (a running program keeps its images, the back end's interpreter its
; own and its open files), the old entries are set aside in ANCIENNE and the new ones moved in,
; each a rename within the folder. When a step fails, what was moved goes back: the previous
; version stays as it was.
; Needs OSTREL_ENTREES (the generated list of entries), DESINSTALLATEUR and the texts of ostrel.nsi.

!define NOUVELLE "$INSTDIR\.ostrel-nouvelle"
!define ANCIENNE "$INSTDIR\.ostrel-ancienne"
; A running Ostrel's session window (app/src/windows/demande_arret_windows.cpp).
!define CLASSE_OSTREL "ostrel.demande-arret"
!define PAUSE_ATTENTE_MS 500

Var occupe        ; 1 while Ostrel runs or a file of the old version is held
Var echec_entree  ; 1 once an entry could not be moved
Var attentes_max  ; pauses the wait allows before giving up
Var essais
Var poignee

; The old version's entries: the new version's, and the uninstaller.
!macro TOUTES_LES_ENTREES operation
  !insertmacro OSTREL_ENTREES ${operation}
  !insertmacro ${operation} "${DESINSTALLATEUR}"
!macroend

; A file that cannot be opened for writing is held: a running image, or open without sharing.
Function verifier_fichier
  ClearErrors
  FileOpen $poignee $R9 a
  ${If} ${Errors}
    StrCpy $occupe 1
    Push StopLocate
  ${Else}
    FileClose $poignee
    Push ""
  ${EndIf}
FunctionEnd

!macro VERIFIER_ENTREE entree
  ${If} $occupe == 0
    ${If} ${FileExists} "$INSTDIR\${entree}\*.*"
      ${Locate} "$INSTDIR\${entree}" "/L=F" verifier_fichier
    ${ElseIf} ${FileExists} "$INSTDIR\${entree}"
      StrCpy $R9 "$INSTDIR\${entree}"
      Call verifier_fichier
      Pop $R9
    ${EndIf}
  ${EndIf}
!macroend

!macro METTRE_DE_COTE entree
  ${If} $echec_entree == 0
  ${AndIf} ${FileExists} "$INSTDIR\${entree}"
    ClearErrors
    Rename "$INSTDIR\${entree}" "${ANCIENNE}\${entree}"
    ${IfThen} ${Errors} ${|} StrCpy $echec_entree 1 ${|}
  ${EndIf}
!macroend

!macro REMETTRE entree
  ${If} ${FileExists} "${ANCIENNE}\${entree}"
    Rename "${ANCIENNE}\${entree}" "$INSTDIR\${entree}"
  ${EndIf}
!macroend

!macro METTRE_EN_PLACE entree
  ${If} $echec_entree == 0
    ClearErrors
    Rename "${NOUVELLE}\${entree}" "$INSTDIR\${entree}"
    ${IfThen} ${Errors} ${|} StrCpy $echec_entree 1 ${|}
  ${EndIf}
!macroend

; An entry already moved in goes back to NOUVELLE (every entry was there before the swap).
!macro RETIRER_NOUVELLE entree
  ${IfNot} ${FileExists} "${NOUVELLE}\${entree}"
  ${AndIf} ${FileExists} "$INSTDIR\${entree}"
    Rename "$INSTDIR\${entree}" "${NOUVELLE}\${entree}"
  ${EndIf}
!macroend

!macro RETIRER_ENTREE entree
  Delete "$INSTDIR\${entree}"
  RMDir /r "$INSTDIR\${entree}"
!macroend

; Asks a running Ostrel to quit, as the system's close request does: its orderly stop, in which
; the back end closes its dashboard first. Refused by the user: `refus` is shown, nothing changes.
!macro FONCTION_FERMER_OSTREL prefixe refus
Function ${prefixe}fermer_ostrel
  FindWindow $0 "${CLASSE_OSTREL}"
  ${If} $0 != 0
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(TEXTE_FERMER_OSTREL)" /SD IDOK IDOK fermer
    Abort "${refus}"
    fermer:
    DetailPrint "$(TEXTE_FERMETURE)"
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}
FunctionEnd
!macroend

; Waits until no Ostrel runs and every file of the old version may be replaced, then sets the
; old version aside; $0 is 1 once done, 0 when the wait gave up (the user, or silently its bound).
Function mettre_de_cote_ancienne
  StrCpy $essais 0
  ${Do}
    StrCpy $occupe 0
    FindWindow $0 "${CLASSE_OSTREL}"
    ${IfThen} $0 != 0 ${|} StrCpy $occupe 1 ${|}
    !insertmacro TOUTES_LES_ENTREES VERIFIER_ENTREE
    ${If} $occupe == 0
      StrCpy $echec_entree 0
      CreateDirectory "${ANCIENNE}"
      !insertmacro TOUTES_LES_ENTREES METTRE_DE_COTE
      ${If} $echec_entree == 0
        StrCpy $0 1
        Return
      ${EndIf}
      ; Windows moves no folder with an open file inside: everything goes back, the wait goes on.
      !insertmacro TOUTES_LES_ENTREES REMETTRE
    ${EndIf}
    IntOp $essais $essais + 1
    ${If} $essais >= $attentes_max
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(TEXTE_PROGRAMME_OUVERT)" /SD IDCANCEL IDRETRY reessayer
      StrCpy $0 0
      Return
      reessayer:
      StrCpy $essais 0
    ${EndIf}
    Sleep ${PAUSE_ATTENTE_MS}
  ${Loop}
FunctionEnd

; Nothing installed: what was laid out goes, the previous version stays; code 2.
Function abandonner
  ; The current folder cannot be removed.
  SetOutPath "$TEMP"
  RMDir /r "${NOUVELLE}"
  RMDir "${ANCIENNE}"
  ; Empty when there was no previous version.
  RMDir "$INSTDIR"
  SetErrorLevel 2
  Abort "$(TEXTE_NON_INSTALLE)"
FunctionEnd

; The install section's replacement of the folder's entries.
!macro OSTREL_REMPLACER_VERSION
  ; What an interrupted earlier install left: the previous version goes back first.
  !insertmacro TOUTES_LES_ENTREES REMETTRE
  RMDir /r "${ANCIENNE}"
  RMDir /r "${NOUVELLE}"
  ClearErrors
  SetOutPath "${NOUVELLE}"
  File /r "${CONTENU}/*"
  ${IfThen} ${Errors} ${|} Call abandonner ${|}
  SetOutPath "$INSTDIR"
  Call mettre_de_cote_ancienne
  ${IfThen} $0 != 1 ${|} Call abandonner ${|}
  StrCpy $echec_entree 0
  !insertmacro OSTREL_ENTREES METTRE_EN_PLACE
  ${If} $echec_entree != 0
    !insertmacro OSTREL_ENTREES RETIRER_NOUVELLE
    !insertmacro TOUTES_LES_ENTREES REMETTRE
    Call abandonner
  ${EndIf}
  RMDir /r "${ANCIENNE}"
  RMDir "${NOUVELLE}"
!macroend
