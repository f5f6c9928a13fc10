#pragma once
// Settings changed from the interface are stored and saved at once through
// Settings' writers; a save that fails is reported to the learner instead of
// escaping from a slot or a constructor (Qt's signal code does not let
// exceptions through).

#include <QString>

namespace clavora {

class ClavoraApp;

// Makes the application's settings store report a failed save instead of
// throwing: the value stays in memory (screen and store agree for this run)
// and one message box "Réglages non enregistrés" names the file and the
// reason. It opens once control is back in the event loop, so a constructor
// may change a setting too; a burst of failures (several settings changed by
// one action) gives one box.
void report_failed_setting_saves(ClavoraApp& app);

// The text of that message box.
QString settings_not_saved_text(const QString& path, const QString& reason);

}  // namespace clavora
