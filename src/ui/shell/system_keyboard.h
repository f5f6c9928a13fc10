#pragma once
// Asking the system which keyboard it types with: the X keyboard description
// on X11, the input method's locale on Wayland, Windows and macOS.

#include "core/practice/system_layout.h"

#include <functional>

namespace clavora {

// The question as the main window asks it at start-up; tests give their own.
using SystemKeyboardQuery = std::function<SystemKeyboard()>;

// What the running system says about its keyboard (needs the application
// object of the windowing toolkit).
SystemKeyboard query_system_keyboard();

}  // namespace clavora
