#pragma once
// The congratulation animations the learner can choose: the five drawn ones,
// by their French names, and the GIF files of a folder of their own as
// "[GIF] " + file name. Names are resolved here and played by AnimationWindow.

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QWidget;

namespace clavora {

class ClavoraApp;

// Keys of the drawn animations, in the order they are offered. The key is what
// the settings store; the label shown is the key translated.
inline constexpr std::array<const char*, 5> BUILTIN_ANIMATIONS{"Feu d'artifice", "Fleur qui s'ouvre", "Chat amoureux",
                                                               "Tortue applaudit", "Étoiles filantes"};

// The animation played when a name is missing or cannot be resolved.
inline constexpr const char* DEFAULT_ANIMATION = "Feu d'artifice";

// Entries of the learner's GIF files begin with this (its space included).
inline constexpr const char* GIF_PREFIX = "[GIF] ";

// The catalogue as (key, label) pairs: the five drawn ones, then the GIFs of custom_dir.
std::vector<std::pair<QString, QString>> get_animation_list(const QString& custom_dir = {});

// A drawn animation's key, the path of a GIF file inside custom_dir, or "Feu
// d'artifice". A GIF name is never joined to the folder when it could lead
// outside it (a separator, "." or "..", a link to elsewhere).
QString resolve_animation(const QString& name, const QString& custom_dir = {});

// Resolves the name and opens an overlay over the main window (the top-level
// window of `parent`); returns at once.
void launch_animation(QWidget* parent, ClavoraApp& app, const QString& anim_name = QStringLiteral("Feu d'artifice"),
                      const QString& custom_dir = {});

// The GIF files of `folder` that the catalogue lists: "*.gif" then "*.GIF",
// each sorted by name, every file once, hidden files left out. Matching
// follows the file system's case rules.
QStringList list_gif_files(const QString& folder);

// The label of a drawn animation's key (its translation), or the key itself.
QString animation_label(const QString& key);
bool is_builtin_animation(const QString& key);

}  // namespace clavora
