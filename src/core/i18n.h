#pragma once
// Interface languages: the translation function and the choice of catalogue.

#include <QString>
#include <utility>
#include <vector>

namespace clavora {

inline constexpr const char* DOMAIN = "clavora";
inline constexpr const char* SYSTEM = "system";

// Translation of a French source text by the catalogue installed last,
// or the text itself when there is no entry or no catalogue.
QString _(const char* french);
QString _(const QString& french);

// Installs the catalogue of `code` ("system", or empty, follows the environment).
void set_language(const QString& code);
QString current_language();

// (code, label) pairs for the language selector: "system" first, then the nine
// languages ordered by native name.
std::vector<std::pair<QString, QString>> available_languages();
QString system_language_label();
QString get_locale_dir();

}  // namespace clavora
