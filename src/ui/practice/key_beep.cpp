/*
 * Picks the tone for a key and plays it: the choice takes the platform as an argument and so runs
 * alike on every build, while playing compiles to nothing outside Windows.
 */
#include "ui/practice/key_beep.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace clavora {

std::optional<KeyBeep> key_beep_for(bool key_sound_on, bool correct, SoundPlatform platform)
{
    if (!key_sound_on || platform != SoundPlatform::Windows)
        return std::nullopt;
    return correct ? KeyBeep{880, 30} : KeyBeep{220, 80};
}

SoundPlatform current_sound_platform()
{
#ifdef Q_OS_WIN
    return SoundPlatform::Windows;
#else
    return SoundPlatform::Other;
#endif
}

void play_key_beep([[maybe_unused]] const KeyBeep& beep)
{
#ifdef Q_OS_WIN
    ::Beep(DWORD(beep.frequency), DWORD(beep.duration_ms));
#endif
}

}  // namespace clavora
