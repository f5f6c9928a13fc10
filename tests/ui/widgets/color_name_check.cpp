// Compiled by the tests, never run: a colour name of the theme compiles, a
// misspelt one must stop the build.

#include "ui/widgets/palette.h"

namespace clavora {

QColor checked_colour(const Palette& colors)
{
#ifdef CLAVORA_MISSPELT_COLOUR
    return colors["bgg"];
#else
    return colors["bg"];
#endif
}

}  // namespace clavora
