#pragma once
// Settings changed from the interface: stored and saved at once, and a save
// that fails is reported to the learner instead of escaping from a slot or a
// constructor (Qt's signal code does not let exceptions through).

#include "core/config.h"

#include <QAnyStringView>
#include <QString>

namespace clavora {

class ClavoraApp;

// Stores `value` under `key` and writes config.json. When the file cannot be
// written, the value stays in memory (screen and store agree for this run) and
// one message box "Réglages non enregistrés" names the file and the reason; it
// opens once control is back in the event loop, so a constructor may call this
// too. Never throws. Returns whether the file was written.
bool save_setting(ClavoraApp& app, QAnyStringView key, const Json& value);

// The text of that message box.
QString settings_not_saved_text(const QString& path, const QString& reason);

}  // namespace clavora
