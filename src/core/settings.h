#pragma once
// Every setting of the program by name: one reader and one writer per
// setting, holding its key and its default, so that a misspelt key cannot
// quietly give a default or write a setting nobody reads. They sit on top of
// Config (the store and its file); the file's default table is built from the
// same entries, in the file's own order.

#include "core/config.h"

#include <QString>

#include <variant>
#include <vector>

namespace clavora {

struct ExerciseTheme;

// Range of the interface text size, in percent of the system's.
inline constexpr int UI_TEXT_SCALE_MIN = 100;
inline constexpr int UI_TEXT_SCALE_MAX = 200;
// Range of the exercise text size, in points.
inline constexpr int EXERCISE_SIZE_MIN = 10;
inline constexpr int EXERCISE_SIZE_MAX = 40;

class Settings {
public:
    explicit Settings(Config& config) : config_(config) {}

    QString keyboard_layout() const;        // "AZERTY"
    QString language() const;               // "system"
    QString font_family() const;            // "Consolas"
    int font_size() const;                  // 14
    bool key_sound() const;                 // false
    bool show_vkb() const;                  // true
    bool cascade_anim_each_answer() const;  // true
    int exercise_font_size() const;         // font_size() when unusable
    QString exercise_bg() const;            // the palette's "surface"
    QString exercise_text() const;          // the palette's "text"
    QString exercise_cursor() const;        // the palette's "accent2"
    QString exercise_correct() const;       // the palette's "success"
    QString exercise_wrong() const;         // the palette's "error"
    QString exercise_pending() const;       // the palette's "text_dim"
    // Settings written only once the learner changes them.
    bool show_spaces() const;         // false
    bool highlight_next_key() const;  // true
    bool show_congrats() const;       // true
    QString congrats_anim() const;    // "Feu d'artifice"
    QString custom_anim_dir() const;  // ""
    QString error_policy() const;     // "continue" (error_policy_of reads it)
    int duration_minutes() const;     // 0: an attempt is the whole text
    bool finger_colors() const;       // true: keys tinted by finger
    QString interface_theme() const;  // "dark" (interface_look_of reads it)
    int ui_text_scale() const;        // 100 (%), within UI_TEXT_SCALE_MIN..MAX
    // Whether animations give way to still pictures; `desktop_asks` until
    // the learner chooses.
    bool reduce_motion(bool desktop_asks) const;
    QString csv_separator() const;    // "": the system locale's (csv_separator_from)
    QString adaptive_language() const;  // "": the adaptive texts in the interface language

    // Writers: each stores its setting and writes config.json at once. A file
    // that cannot be written keeps the value in memory and goes to the
    // store's save-failure handler (Config::set). Return whether it was written.
    bool set_keyboard_layout(const QString& name);
    bool set_language(const QString& code);
    bool set_font_family(const QString& family);
    bool set_font_size(int size);
    bool set_key_sound(bool on);
    bool set_show_vkb(bool on);
    bool set_cascade_anim_each_answer(bool on);
    bool set_exercise_font_size(int size);
    bool set_exercise_bg(const QString& colour);
    bool set_exercise_text(const QString& colour);
    bool set_exercise_cursor(const QString& colour);
    bool set_exercise_correct(const QString& colour);
    bool set_exercise_wrong(const QString& colour);
    bool set_exercise_pending(const QString& colour);
    bool set_show_spaces(bool on);
    bool set_highlight_next_key(bool on);
    bool set_show_congrats(bool on);
    bool set_congrats_anim(const QString& name);
    bool set_custom_anim_dir(const QString& folder);
    bool set_error_policy(const QString& key);  // error_policy_key of the policy
    bool set_duration_minutes(int minutes);
    bool set_finger_colors(bool on);
    bool set_interface_theme(const QString& key);
    bool set_ui_text_scale(int percent);
    bool set_reduce_motion(bool on);
    // The six exercise colours as one of the ready-made looks.
    bool exercise_colours_are(const ExerciseTheme& theme) const;
    bool set_exercise_colours(const ExerciseTheme& theme);
    bool set_csv_separator(const QString& separator);  // "," or ";"
    bool set_adaptive_language(const QString& code);   // a language code, "" for the interface's

    // Whether the learner's settings hold a keyboard layout (a default alone
    // does not count), and the program's own choice, kept without writing
    // the file (the first start's layout found from the system).
    bool keyboard_layout_stored() const;
    void put_keyboard_layout(const QString& name);

    // Every setting with its default; `in_file` for the ones the settings
    // file always holds, in this order.
    using Default = std::variant<bool, int, const char*>;
    struct Entry {
        const char* key;
        Default def;
        bool in_file;
    };
    static const std::vector<Entry>& ENTRIES();

private:
    Config& config_;
};

}  // namespace clavora
