#pragma once
// Makes every file the process writes stop at `bytes` for the lifetime of the
// object (RLIMIT_FSIZE, with SIGXFSZ ignored so the write fails with EFBIG):
// a disk that fills up in the middle of writing a file.

#include <csignal>
#include <sys/resource.h>

namespace clavora::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    struct rlimit old_ {};
    void (*old_handler_)(int) = SIG_DFL;
    bool active_ = false;
};

}  // namespace clavora::test
