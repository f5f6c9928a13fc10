#pragma once
// The sound after a key when the key sound is on: a short click after a right
// key, a low tone after a wrong one, played through Qt Multimedia from two WAV
// files delivered with the program (data/clic.wav, data/faute.wav).
//
// Nothing is loaded before the first key that has a sound. Playing never holds
// the key back: the sound starts once the window has painted the key (after
// the redraw of this event-loop turn and the paint request it posts). Each
// sound has a few voices, so a key that comes while the previous sound still
// plays starts at once on a free voice (the server mixes them) instead of
// waiting behind it. Without an audio device, or when a file is missing or
// cannot be played, the sounds are off for the rest of the run, said once on
// the console.
//
// An open audio stream keeps the program waking for the sound server even
// when it plays nothing, so the voices are stopped after a short silence
// (KEY_SOUND_RELEASE_MS): their streams close and the program rests while
// nobody types. The next key opens a stream again; the decoded sounds stay.

#include <QObject>
#include <QTimer>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QSoundEffect;

namespace clavora {

inline constexpr const char* KEY_CLICK_FILE = "clic.wav";
inline constexpr const char* KEY_ERROR_FILE = "faute.wav";
// The silence after the last sound that closes the voices' streams:
// past the end of the longest sound, and longer than the pause between two
// keys of someone typing, so a typist keeps the streams open.
inline constexpr int KEY_SOUND_RELEASE_MS = 2000;

enum class KeySoundKind { Click, LowTone };

// The sound a key makes: none with the setting off, the click for a right key,
// the low tone for a wrong one.
std::optional<KeySoundKind> key_sound_for(bool key_sound_on, bool correct);

class KeySound : public QObject {
    Q_OBJECT
public:
    // The WAV files are looked for where the program's pictures are: its
    // installed data folder, data/ beside the executable, the current folder.
    explicit KeySound(QObject* parent);

    // Plays the sound of `kind` after this turn's paint. Keys of one turn
    // share the paint: each kind plays once.
    void play(KeySoundKind kind);

    // The effects are made (at the first sound asked for).
    bool loaded() const { return loaded_; }
    // The voices' streams were closed after a silence this many times.
    int releases() const { return releases_; }
    // How long a silence closes the streams (tests shorten it).
    void set_release_delay(int ms) { release_timer_.setInterval(ms); }
    // The sounds are off for good (no device, a missing or unplayable file).
    bool silent() const { return silent_; }

signals:
    // A sound was started (after the paint of its key).
    void played(KeySoundKind kind);

protected:
    void customEvent(QEvent* event) override;

private:
    void load_();
    void release_();
    void go_silent_(const std::string& reason);

    // The voices of each kind of sound.
    std::array<std::vector<QSoundEffect*>, 2> voices_;
    std::array<bool, 2> pending_{};
    bool play_scheduled_ = false;
    bool loaded_ = false;
    bool silent_ = false;
    int releases_ = 0;
    // Restarted by each sound; when it fires the voices stop.
    QTimer release_timer_;
};

}  // namespace clavora
