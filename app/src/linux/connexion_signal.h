#pragma once

#include <glib-object.h>

#include <type_traits>

namespace ostrel::plateforme_linux {

// GLib hands a callback its data untyped; a lambda without captures that takes the typed object
// first is relayed by one function that restores the type, so no callback casts it itself.
template <typename Rappel, typename Signature = decltype(&Rappel::operator())>
struct Relais;

template <typename Rappel, typename Retour, typename Objet, typename... Arguments>
struct Relais<Rappel, Retour (Rappel::*)(Objet&, Arguments...) const> {
  static_assert(std::is_empty_v<Rappel>, "the lambda is rebuilt from its type: no captures");
  using Cible = std::remove_const_t<Objet>;  // GLib keeps data as a plain pointer
  static Retour appeler(Arguments... arguments, gpointer donnees) {
    return Rappel{}(*static_cast<Objet*>(donnees), arguments...);
  }
};

// The C callback that relays to `rappel`, for the calls taking a callback and its data.
template <typename Rappel>
constexpr auto relais(Rappel /*rappel*/) {
  return &Relais<Rappel>::appeler;
}

// Connects `signal` of `instance` to `rappel`, called with `*objet` then the signal's arguments.
template <typename Rappel>
gulong connecter(gpointer instance, const char* signal, typename Relais<Rappel>::Cible* objet, Rappel rappel) {
  return g_signal_connect(instance, signal, G_CALLBACK(relais(rappel)), objet);
}

}  // namespace ostrel::plateforme_linux
