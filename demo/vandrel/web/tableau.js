// Shared by every dashboard page: where we run, forms sent in the background,
// window.open buttons, and live refresh of the parts marked data-vivant.
(function () {
  "use strict";

  var presence = document.getElementById("presence");
  if (presence) {
    var ostrel = !!(window.ostrel && window.ostrel.dictee);
    presence.textContent = ostrel ? "Dans Ostrel" : "Dans un navigateur";
    presence.classList.toggle("ostrel", ostrel);
  }

  function remplacer(html) {
    var neuf = new DOMParser().parseFromString(html, "text/html");
    neuf.querySelectorAll("[data-vivant][id]").forEach(function (partie) {
      var ancienne = document.getElementById(partie.id);
      if (ancienne) ancienne.replaceWith(document.importNode(partie, true));
    });
    document.body.dataset.version = neuf.body.dataset.version;
  }

  function rafraichir() {
    return fetch(location.href, { cache: "no-store" })
      .then(function (r) { return r.text(); })
      .then(remplacer);
  }

  // Forms post in the background; a redirection elsewhere is followed.
  document.addEventListener("submit", function (e) {
    var formulaire = e.target;
    if (!formulaire.hasAttribute("data-api")) return;
    e.preventDefault();
    fetch(formulaire.action, { method: "POST", body: new URLSearchParams(new FormData(formulaire)) })
      .then(function (r) {
        if (r.status === 204) return null;
        if (r.redirected && r.url !== location.href) { location.href = r.url; return null; }
        return r.text().then(remplacer);
      })
      .catch(function () {});
  });

  document.addEventListener("click", function (e) {
    var bouton = e.target.closest && e.target.closest("[data-ouvrir]");
    if (bouton) window.open(bouton.getAttribute("data-ouvrir"));
  });

  if (document.querySelector("[data-vivant]")) {
    setInterval(function () {
      fetch("/api/etat", { cache: "no-store" })
        .then(function (r) { return r.json(); })
        .then(function (etat) {
          if (String(etat.version) !== document.body.dataset.version) return rafraichir();
        })
        .catch(function () {});
    }, 1000);
  }
})();
