// Dictation panel: messages to Ostrel through window.ostrel.dictee, events back through
// window.dicteeRetour. In a plain browser the bridge is absent and the panel says so.
(function () {
  "use strict";

  function $(id) { return document.getElementById(id); }
  var canal = window.ostrel && window.ostrel.dictee;

  function envoyer(message) {
    if (canal) canal.postMessage(message);
  }
  function etat(texte) { $("dictee-etat").textContent = texte; }
  function enCours(oui) {
    $("dictee-demarrer").disabled = !canal || oui;
    $("dictee-arreter").disabled = !canal || !oui;
  }
  function erreur(message, reglages) {
    $("dictee-erreur-texte").textContent = message || "La dictée a échoué.";
    $("dictee-reglages").hidden = !reglages;
    $("dictee-erreur").hidden = false;
  }
  function ajouter(texte) {
    var zone = $("dictee-texte");
    zone.value = zone.value && !/\s$/.test(zone.value) ? zone.value + " " + texte : zone.value + texte;
  }

  window.dicteeRetour = function (ev) {
    var ligne = document.createElement("li");
    ligne.textContent = JSON.stringify(ev);
    $("dictee-journal").appendChild(ligne);
    switch (ev && ev.type) {
      case "installation":
        etat(ev.texte || "Préparation de la dictée…");
        break;
      case "pret":
        etat("À l'écoute… Parle, puis appuie sur « Arrêter ».");
        enCours(true);
        break;
      case "partiel":
        // Each partial text covers the whole recording so far: it replaces the previous one.
        $("dictee-partiel").textContent = ev.texte || "";
        break;
      case "final":
        $("dictee-partiel").textContent = "";
        ajouter(ev.texte || "");
        break;
      case "erreur":
        $("dictee-partiel").textContent = "";
        etat("La dictée s'est arrêtée sur une erreur.");
        erreur(ev.message, ev.reglages === "micro");
        enCours(false);
        break;
      case "fin":
        $("dictee-partiel").textContent = "";
        etat("Dictée terminée.");
        enCours(false);
        break;
    }
  };

  $("dictee-demarrer").addEventListener("click", function () {
    $("dictee-erreur").hidden = true;
    etat("Démarrage de la dictée…");
    $("dictee-demarrer").disabled = true;
    $("dictee-arreter").disabled = false;
    envoyer({ action: "demarrer", langue: "fr-FR" });
  });
  $("dictee-arreter").addEventListener("click", function () {
    etat("Arrêt de la dictée…");
    envoyer({ action: "arreter" });
  });
  $("dictee-reglages").addEventListener("click", function () {
    envoyer({ action: "reglages", page: "micro" });
  });

  if (!canal) {
    $("dictee-absente").hidden = false;
    etat("Dictée indisponible ici.");
  }
  enCours(false);
})();
