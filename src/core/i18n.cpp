// Scaffolding until the catalogue reader lands: every text shows in French.
#include "core/i18n.h"

namespace clavora {

QString _(const char* french) { return QString::fromUtf8(french); }
QString _(const QString& french) { return french; }

}  // namespace clavora
