#pragma once
// Makes a folder unwritable for the lifetime of the object: its permissions
// become read-only, and when the tests run as root (who ignores permissions)
// the process may not write files at all (RLIMIT_FSIZE 0), so every save fails
// as it would in a read-only settings folder.

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clavora::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path) : path_(QFile::encodeName(path))
    {
        ::chmod(path_.constData(), 0555);
        if (::geteuid() == 0) {
            ::getrlimit(RLIMIT_FSIZE, &old_limit_);
            old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit none = old_limit_;
            none.rlim_cur = 0;
            limited_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        }
    }
    ~UnwritableFolder()
    {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &old_limit_);
            std::signal(SIGXFSZ, old_handler_);
        }
        ::chmod(path_.constData(), 0755);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    QByteArray path_;
    struct rlimit old_limit_ {};
    void (*old_handler_)(int) = SIG_DFL;
    bool limited_ = false;
};

}  // namespace clavora::test
