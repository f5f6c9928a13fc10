#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace clavora::testing {

// The whole file, or nothing when it cannot be read.
inline QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace clavora::testing
