#pragma once

#include <windows.h>
#include <WebView2.h>

#include <atomic>
#include <string>
#include <type_traits>
#include <utility>

#include <wrl/client.h>

#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {

using Microsoft::WRL::ComPtr;

// MinGW-w64's headers declare the SDK's interfaces without __uuidof: interfaces are asked for by
// their IID.
template <typename I>
ComPtr<I> interroger(IUnknown* objet, REFIID iid) {
  ComPtr<I> obtenue;
  if (objet) objet->QueryInterface(iid, reinterpret_cast<void**>(obtenue.GetAddressOf()));
  return obtenue;
}

// A text the SDK hands out (CoTaskMemAlloc), read with `lire(LPWSTR*)`; empty on failure.
template <typename Lecture>
std::wstring texte_com(Lecture&& lire) {
  LPWSTR brut = nullptr;
  const HRESULT resultat = lire(&brut);
  const MemoireCom possession(brut);
  return SUCCEEDED(resultat) && brut ? std::wstring(brut) : std::wstring();
}

// The IUnknown of an object of `I`: counted references (it deletes itself after the last), and
// the interfaces that `connait` accepts.
template <typename I>
class ObjetCom : public I {
 public:
  virtual ~ObjetCom() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objet) override {
    if (!objet) return E_POINTER;
    *objet = connait(iid) ? static_cast<I*>(this) : nullptr;
    if (!*objet) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG restantes = --references_;
    if (restantes == 0) delete this;
    return restantes;
  }

 protected:
  virtual bool connait(REFIID iid) const = 0;

 private:
  std::atomic<ULONG> references_{1};
};

namespace detail {

template <typename I, typename F, typename... A>
class Gestionnaire final : public ObjetCom<I> {
 public:
  Gestionnaire(REFIID iid, F action) : iid_(iid), action_(std::move(action)) {}

  HRESULT STDMETHODCALLTYPE Invoke(A... arguments) override {
    action_(arguments...);
    return S_OK;
  }

 private:
  bool connait(REFIID iid) const override { return iid == IID_IUnknown || iid == iid_; }

  const IID iid_;
  F action_;
};

template <typename I, typename F, typename C, typename... A>
ComPtr<I> faire(REFIID iid, F&& action, HRESULT (C::*)(A...)) {
  ComPtr<I> gestionnaire;
  gestionnaire.Attach(new Gestionnaire<I, std::decay_t<F>, A...>(iid, std::forward<F>(action)));
  return gestionnaire;
}

}  // namespace detail

// One of the SDK's handler interfaces (an Invoke method and IUnknown) running `action`, which
// receives Invoke's arguments; Invoke answers S_OK.
template <typename I, typename F>
ComPtr<I> gestionnaire(REFIID iid, F&& action) {
  return detail::faire<I>(iid, std::forward<F>(action), &I::Invoke);
}

}  // namespace ostrel::plateforme_windows
