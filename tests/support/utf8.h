#pragma once
// Test texts are written as UTF-8 literals: q("Zoé").

#include <QString>

namespace clavora::testing {

inline QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace clavora::testing
