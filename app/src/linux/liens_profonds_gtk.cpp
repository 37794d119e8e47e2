#include "linux/liens_profonds_gtk.h"

#include "linux/schema_url.h"
#include "navigation/url.h"

namespace ostrel::plateforme_linux {

LiensProfondsGtk::LiensProfondsGtk(std::string identifiant) : identifiant_(std::move(identifiant)) {}

Resultat<void> LiensProfondsGtk::enregistrer_schema(const std::string& schema) {
  schemas_.push_back(schema);
  return enregistrer_gestionnaire_schemas(identifiant_, schemas_);
}

void LiensProfondsGtk::abonner(std::function<void(const std::vector<std::string>&)> sur_lien) {
  sur_lien_ = std::move(sur_lien);
}

void LiensProfondsGtk::transmettre(const std::vector<std::string>& arguments) const {
  if (!sur_lien_) return;
  if (const auto liens = liens_des_schemas(arguments, schemas_); !liens.empty()) sur_lien_(liens);
}

}  // namespace ostrel::plateforme_linux
