#pragma once
// Every setting of the program by name: one reader per setting, holding its
// key and its default, so that a misspelt key cannot quietly give a default.
// The readers sit on top of Config (the store and its file); the file's
// default table is built from the same entries, in the file's own order.

#include "core/config.h"

#include <QString>

#include <vector>

namespace clavora {

class Settings {
public:
    explicit Settings(const Config& config) : config_(config) {}

    QString keyboard_layout() const;        // "AZERTY"
    QString language() const;               // "system"
    QString font_family() const;            // "Consolas"
    int font_size() const;                  // 14
    bool key_sound() const;                 // false
    bool show_vkb() const;                  // true
    bool cascade_anim_each_answer() const;  // true
    int exercise_font_size() const;         // font_size() when unusable
    QString exercise_bg() const;            // "#16213e"
    QString exercise_text() const;          // "#eaeaea"
    QString exercise_cursor() const;        // "#53d8fb"
    QString exercise_correct() const;       // "#4ecca3"
    QString exercise_wrong() const;         // "#ff6b6b"
    QString exercise_pending() const;       // "#8892a4"
    // Settings written only once the learner changes them.
    bool show_spaces() const;         // false
    bool highlight_next_key() const;  // true
    bool show_congrats() const;       // true
    QString congrats_anim() const;    // "Feu d'artifice"
    QString custom_anim_dir() const;  // ""

    // Every setting with its default; `in_file` for the ones the settings
    // file always holds (Config::DEFAULT, in this order).
    struct Entry {
        const char* key;
        Json def;
        bool in_file;
    };
    static const std::vector<Entry>& ENTRIES();

private:
    const Config& config_;
};

}  // namespace clavora
