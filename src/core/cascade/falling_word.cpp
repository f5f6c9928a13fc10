/*
 * Sets up a falling word with its cloud box and extends the typed prefix one matching character at
 * a time, so the length of typed is also the index of the next character.
 */
#include "core/cascade/falling_word.h"

#include "core/cascade/cascade_levels.h"

#include <algorithm>

namespace clavora {

FallingWord::FallingWord(QString text_, int x_, int canvas_h_, QString color_, QString family, int size, int text_w_)
    : text(std::move(text_)),
      x(x_),
      y(START_Y),
      color(std::move(color_)),
      font_family(std::move(family)),
      font_size(size),
      canvas_h(std::max(canvas_h_, MIN_CANVAS_H)),
      text_w(text_w_),
      cloud_w(text_w_ + 2 * CLOUD_PAD_X),
      cloud_h(size + 2 * CLOUD_PAD_Y)
{
}

bool FallingWord::at_ground() const
{
    return y + cloud_h >= canvas_h - GROUND_H;
}

bool FallingWord::type_char(const QString& ch)
{
    // next_char() is empty once the word is complete; without the isEmpty test an empty ch would
    // match it.
    if (ch.isEmpty() || ch != next_char())
        return false;
    typed += ch;
    return true;
}

QString FallingWord::next_char() const
{
    // Words hold only Latin-1 letters, so one QChar is one character.
    if (typed.size() >= text.size())
        return QString();
    return text.mid(typed.size(), 1);
}

}  // namespace clavora
