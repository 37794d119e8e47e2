#pragma once

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <type_traits>

namespace ostrel::plateforme_windows {

// Holders of what the Windows API hands out, each released by its own function.

template <auto Liberer>
struct Liberateur {
  template <typename T>
  void operator()(T* objet) const {
    Liberer(objet);
  }
};

template <typename Objet, auto Liberer>
using Possession = std::unique_ptr<std::remove_pointer_t<Objet>, Liberateur<Liberer>>;

// A kernel object; INVALID_HANDLE_VALUE is made empty by `poignee`.
using Poignee = Possession<HANDLE, &CloseHandle>;
inline Poignee poignee(HANDLE objet) { return Poignee(objet == INVALID_HANDLE_VALUE ? nullptr : objet); }

using Cle = Possession<HKEY, &RegCloseKey>;
using PoigneeMenu = Possession<HMENU, &DestroyMenu>;
using PoigneeFenetre = Possession<HWND, &DestroyWindow>;
using PoigneeIcone = Possession<HICON, &DestroyIcon>;
using Pidl = Possession<PIDLIST_ABSOLUTE, &ILFree>;
// Memory of LocalAlloc (FormatMessage, ConvertStringSecurityDescriptor…).
using MemoireLocale = Possession<HLOCAL, &LocalFree>;
// Memory of CoTaskMemAlloc (SHGetKnownFolderPath…).
using MemoireCom = Possession<void*, &CoTaskMemFree>;
using BlocEnvironnement = Possession<LPWCH, &FreeEnvironmentStringsW>;
using Recherche = Possession<HANDLE, &FindClose>;
inline Recherche recherche(HANDLE objet) { return Recherche(objet == INVALID_HANDLE_VALUE ? nullptr : objet); }
using Certificat = Possession<PCCERT_CONTEXT, &CertFreeCertificateContext>;
using ChaineCertificats = Possession<PCCERT_CHAIN_CONTEXT, &CertFreeCertificateChain>;

// COM on this thread for the holder's life: a single-threaded apartment unless the thread already
// has one of another kind, which then serves.
class ApartementCom {
 public:
  ApartementCom() : resultat_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ApartementCom() {
    if (SUCCEEDED(resultat_)) CoUninitialize();
  }
  ApartementCom(const ApartementCom&) = delete;
  ApartementCom& operator=(const ApartementCom&) = delete;

 private:
  HRESULT resultat_;
};

}  // namespace ostrel::plateforme_windows
