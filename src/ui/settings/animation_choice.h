#pragma once
// The congratulation animations as the settings page offers them: the
// catalogue's (key, label) pairs for a GIF folder, and playing one at once.

#include <QString>

#include <utility>
#include <vector>

namespace clavora {

class ClavoraApp;

// (key, label) pairs: the drawn animations, then the GIF files of `folder`
// (none when it is empty or not a folder).
std::vector<std::pair<QString, QString>> animation_choices(const QString& folder);

// Plays the animation of `key` over the main window; `folder` may be empty.
void play_animation(ClavoraApp& app, const QString& key, const QString& folder);

}  // namespace clavora
