#include "ui/settings/animation_choice.h"

#include "ui/shell/clavora_app.h"

namespace clavora {

// The catalogue of animations is not part of the program yet: the stored
// choice is offered alone and nothing plays.
std::vector<std::pair<QString, QString>> animation_choices(const QString& /*folder*/)
{
    return {};
}

void play_animation(ClavoraApp& /*app*/, const QString& /*key*/, const QString& /*folder*/) {}

}  // namespace clavora
