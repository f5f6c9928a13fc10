#pragma once
// Whether the desktop asks programs to keep still. Qt tells it only where the
// platform reports the system's effects setting (Windows: "Show animations in
// Windows" off turns the toolkit's UI effects off); elsewhere the program
// cannot tell and animates until the learner says otherwise.

#include <QString>

namespace clavora {

// The answer for the platform plugin `platform_name` ("windows", "xcb",
// "wayland", "cocoa", "offscreen" ...) reporting its UI effects as
// `ui_effects_enabled`.
bool desktop_asks_reduced_motion(const QString& platform_name, bool ui_effects_enabled);
// The same for the running application.
bool desktop_asks_reduced_motion();

}  // namespace clavora
