#pragma once
// The quoted form of a character as the console diagnostics print it:
// 'e', "'", '\\', '\t', '\xa0', '\u200b', 'é'.

#include <QString>

namespace clavora {

QString char_repr(char32_t c);

// Whether a character prints as itself in the quoted form (letters, marks,
// numbers, punctuation, symbols and the ASCII space).
bool is_printable_char(char32_t c);

}  // namespace clavora
