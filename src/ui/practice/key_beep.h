#pragma once
// The beep after a key when the key sound is on: Windows only (880 Hz for
// 30 ms after a right key, 220 Hz for 80 ms after a wrong one).

#include <optional>

namespace clavora {

struct KeyBeep {
    int frequency = 0;
    int duration_ms = 0;
};
enum class SoundPlatform { Windows, Other };
std::optional<KeyBeep> key_beep_for(bool key_sound_on, bool correct, SoundPlatform platform);
SoundPlatform current_sound_platform();
// Plays `beep` where the platform has a beep (synchronous; a failing beep is ignored).
void play_key_beep(const KeyBeep& beep);

}  // namespace clavora
