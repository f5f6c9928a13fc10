#pragma once
// Puts the C library under a locale whose decimal separator is a comma, as
// QApplication does on a French or German desktop (setlocale(LC_ALL, "")),
// and restores the previous locale afterwards. scripts/install-deps.sh
// generates both locales.

#include <clocale>
#include <string>

namespace clavora::test {

class CommaLocale {
public:
    CommaLocale()
    {
        previous_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) {
                name_ = name;
                break;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when neither locale is installed (run scripts/install-deps.sh).
    bool active() const { return !name_.empty() && std::localeconv()->decimal_point[0] == ','; }
    const std::string& name() const { return name_; }

private:
    std::string previous_;
    std::string name_;
};

}  // namespace clavora::test
