#pragma once
// Shared by the main window's tests: a fresh HOME per test and a real ClavoraApp.

#include "core/database.h"
#include "ui/shell/clavora_app.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace clavora::testing {

// Points HOME at a temporary folder for the lifetime of the object.
class ScopedHome {
public:
    ScopedHome() : old_(qgetenv("HOME")), had_(qEnvironmentVariableIsSet("HOME"))
    {
        qputenv("HOME", dir_.path().toLocal8Bit());
    }
    ~ScopedHome()
    {
        if (had_)
            qputenv("HOME", old_);
        else
            qunsetenv("HOME");
    }
    QString path() const { return dir_.path(); }
    QString app_dir() const { return dir_.path() + QStringLiteral("/.local/share/Clavora"); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_;
};

// The keys of the pages with a sidebar button at home, in table order (a
// teacher's pages only show for a teacher signed in to a school's server).
inline std::vector<const char*> sidebar_keys()
{
    std::vector<const char*> keys;
    for (const PageEntry& entry : page_table())
        if (entry.icon && !entry.teacher_only)
            keys.push_back(entry.key);
    return keys;
}

inline QString read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(home_.path()).exists());
        app_ = std::make_unique<ClavoraApp>();
    }
    ClavoraApp& app() { return *app_; }

    ScopedHome home_;
    std::unique_ptr<ClavoraApp> app_;
};

}  // namespace clavora::testing
