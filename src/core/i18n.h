#pragma once
// Interface languages: the translation function and the choice of catalogue.
//
// French source texts are the keys. `_` looks them up in the catalogue that
// `set_language` installed last and falls back to the French text itself.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace clavora {

inline constexpr const char* DOMAIN = "clavora";
inline constexpr const char* SYSTEM = "system";

// One interface language: its code, its native name and the label of the
// "system" entry written in that language.
struct LanguageInfo {
    const char* code;
    const char* native_name;
    const char* system_label;
};

// The nine interface languages, in the order of their codes' folders.
inline constexpr std::array<LanguageInfo, 9> LANGUAGES{{
    {"fr", "Français", "Langue système"},
    {"en", "English", "System language"},
    {"it", "Italiano", "Lingua di sistema"},
    {"es", "Español", "Idioma del sistema"},
    {"de", "Deutsch", "Systemsprache"},
    {"nl", "Nederlands", "Systeemtaal"},
    {"lb", "Lëtzebuergesch", "Systemsprooch"},
    {"oc", "Occitan", "Lenga del sistèma"},
    {"co", "Corsu", "Lingua di u sistema"},
}};

// Translation of a French source text by the catalogue installed last,
// or the text itself when there is no entry or no catalogue.
QString _(const char* french);
QString _(const QString& french);

// Installs the catalogue of `code` ("system", or empty, follows the environment).
void set_language(const QString& code);
// Same, with the locale folder given instead of searched for.
void set_language(const QString& code, const QString& locale_dir);
QString current_language();
// The code of the language the interface speaks now, one of LANGUAGES: the
// installed catalogue's, or "fr" when the French texts show.
QString interface_language();

// (code, label) pairs for the language selector: "system" first, then the nine
// languages ordered by native name.
std::vector<std::pair<QString, QString>> available_languages();
QString system_language_label();
QString get_locale_dir();

// The system's language code from LANGUAGE, LC_ALL, LC_MESSAGES, LANG, then the
// system's interface languages, then the process locale, then "en" (used for
// the label of the "system" entry).
QString detect_system_language();

// The path of the catalogue that `code` selects inside `locale_dir`, or an empty
// string when there is none. "system" (or empty) follows the environment, and
// the system's interface languages when none of the four variables is set
// (Windows and macOS desktops rarely set them).
QString find_catalogue(const QString& code, const QString& locale_dir);

// The system's interface languages, most wanted first ("de-DE", "en"): by
// default QLocale::system().uiLanguages(). Tests put their own list here; an
// empty function restores the system's.
using UiLanguagesSource = std::function<QStringList()>;
void set_ui_languages_source(UiLanguagesSource source);

// True when the installed translation comes from a catalogue (not the identity).
bool has_catalogue();

}  // namespace clavora
