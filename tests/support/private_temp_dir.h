#pragma once
// Points the program's temporary folder (QDir::tempPath) at a folder of this
// test program's own while it lives, so that a test counting temporary files
// is not disturbed by other test programs running at the same time.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

namespace clavora::testing {

class PrivateTempDir {
public:
    PrivateTempDir() : previous_(qgetenv("TMPDIR")) { qputenv("TMPDIR", dir_.path().toLocal8Bit()); }
    ~PrivateTempDir()
    {
        if (previous_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous_);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

private:
    QByteArray previous_;
    QTemporaryDir dir_;
};

}  // namespace clavora::testing
