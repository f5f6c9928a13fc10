// Any bytes as config.json, read by a real store in a temporary application
// folder: parsing, the nesting limit, a damaged file moved aside, and the
// table written back.
#include "core/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString app = dir.path();
    const QString config = app + QStringLiteral("/config.json");
    QFile::remove(config + QStringLiteral(".damaged"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const clavora::Config cfg(app);
    const QByteArray written = cfg.serialized();
    // The table written back is the file's keys plus the program's own, each
    // value on one line: never a multiple of what was read.
    if (!cfg.damaged() && written.size() > 4 * qsizetype(size) + 4096)
        __builtin_trap();
    QFile::remove(config);
    return 0;
}
