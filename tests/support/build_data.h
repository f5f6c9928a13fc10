#pragma once

#include <QString>

namespace clavora::testing {

// The data folder of the build tree (the word models are made there).
inline const QString BUILD_DATA = QStringLiteral(CLAVORA_BUILD_DIR "/data");

}  // namespace clavora::testing
