#pragma once
// Catches what the code under test prints on standard output (the program's
// console lines: "[lessons] …", "ERR pos=…"), by pointing file descriptor 1
// at a temporary file for a while. C and C++ streams are flushed on the way
// in and out, so nothing printed before or after is mixed in.
//
//   capture_stdout();
//   ...
//   const std::string out = captured_stdout();

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace clavora::testing {

namespace detail {
struct StdoutCapture {
    int saved = -1;
    std::FILE* file = nullptr;
};
inline StdoutCapture& stdout_capture()
{
    static StdoutCapture c;
    return c;
}
}  // namespace detail

inline void capture_stdout()
{
    detail::StdoutCapture& c = detail::stdout_capture();
    if (c.saved >= 0)
        throw std::logic_error("capture_stdout: already capturing");
    std::cout.flush();
    std::fflush(stdout);
    c.file = std::tmpfile();
    if (!c.file)
        throw std::runtime_error("capture_stdout: no temporary file");
    c.saved = ::dup(1);
    ::dup2(::fileno(c.file), 1);
}

// Everything printed since capture_stdout(); standard output is back as before.
inline std::string captured_stdout()
{
    detail::StdoutCapture& c = detail::stdout_capture();
    if (c.saved < 0)
        throw std::logic_error("captured_stdout: not capturing");
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(c.saved, 1);
    ::close(c.saved);
    c.saved = -1;
    std::string text;
    std::rewind(c.file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, c.file)) > 0;)
        text.append(buffer, n);
    std::fclose(c.file);
    c.file = nullptr;
    return text;
}

// Keeps what the code prints while it lives off the test's output.
struct QuietStdout {
    QuietStdout() { capture_stdout(); }
    ~QuietStdout() { captured_stdout(); }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
};

}  // namespace clavora::testing
