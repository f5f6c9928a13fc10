#pragma once
// What a wrong key does: the cursor moves on (Continue), waits for the right
// key (Block), or waits until the wrong character is erased with Backspace
// (Correct). Stored in the settings and with each session by its key.

#include <QString>

namespace clavora {

enum class ErrorPolicy { Continue, Block, Correct };

// "continue", "block", "correct".
inline QString error_policy_key(ErrorPolicy policy)
{
    switch (policy) {
    case ErrorPolicy::Block:
        return QStringLiteral("block");
    case ErrorPolicy::Correct:
        return QStringLiteral("correct");
    case ErrorPolicy::Continue:
        break;
    }
    return QStringLiteral("continue");
}

// The policy of a stored key; anything else (an older file, a hand edit) is Continue.
inline ErrorPolicy error_policy_of(const QString& key)
{
    if (key == u"block")
        return ErrorPolicy::Block;
    if (key == u"correct")
        return ErrorPolicy::Correct;
    return ErrorPolicy::Continue;
}

}  // namespace clavora
