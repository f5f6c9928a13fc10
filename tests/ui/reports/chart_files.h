#pragma once
// The chart pictures the report writers leave in the temporary folder. That
// folder is this test program's own while it runs: other test programs write
// charts into the shared one too.

#include "support/private_temp_dir.h"

#include <QDir>
#include <QStringList>

namespace clavora::testing {

inline const PrivateTempDir private_temp;

inline QStringList chart_files()
{
    return QDir::temp().entryList({QStringLiteral("clavora_chart_*.png")}, QDir::Files);
}

}  // namespace clavora::testing
