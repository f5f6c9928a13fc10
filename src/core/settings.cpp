/*
 * Gives each setting a typed reader and writer on top of Config. A constant holds the key and
 * default of a setting; readers ask Config for the key, with that default unless another setting
 * or the caller supplies one, and writers hand Config the key and the new value. ENTRIES() lists
 * the same constants as a table. Settings holds no values of its own, only a reference to Config,
 * which must outlive it.
 */
#include "core/settings.h"

#include "core/theme/exercise_themes.h"

#include <algorithm>

namespace clavora {

namespace {

// Key and default of each setting: the only place either is written.
struct Text {
    const char* key;
    const char* def;
};
// One struct for each value type, so passing a flag to whole_of() or write_whole() does not
// compile.
struct Whole {
    const char* key;
    int def;
};
struct Flag {
    const char* key;
    bool def;
};

// The key string is the name a value is stored under: if it changes, values stored under the
// former name are no longer read.
constexpr Text KEYBOARD_LAYOUT{"keyboard_layout", "AZERTY"};
constexpr Text LANGUAGE{"language", "system"};
constexpr Text FONT_FAMILY{"font_family", "Consolas"};
constexpr Whole FONT_SIZE{"font_size", 14};
constexpr Flag KEY_SOUND{"key_sound", false};
constexpr Flag SHOW_VKB{"show_vkb", true};
constexpr Flag CASCADE_ANIM_EACH_ANSWER{"cascade_anim_each_answer", true};
// The 14 serves only the table of ENTRIES(); exercise_font_size() falls back to font_size()
// instead.
constexpr Whole EXERCISE_FONT_SIZE{"exercise_font_size", 14};
// The exercise colours start as the first exercise theme (the dark one).
constexpr const ExerciseTheme& DEFAULT_THEME = EXERCISE_THEMES[0];
// The six theme values stand in the order background, text, cursor, correct, wrong, pending.
// exercise_colours_are() and set_exercise_colours() list their colours in this same order and must
// change with it.
constexpr Text EXERCISE_BG{"exercise_bg", DEFAULT_THEME.values[0]};
constexpr Text EXERCISE_TEXT{"exercise_text", DEFAULT_THEME.values[1]};
constexpr Text EXERCISE_CURSOR{"exercise_cursor", DEFAULT_THEME.values[2]};
constexpr Text EXERCISE_CORRECT{"exercise_correct", DEFAULT_THEME.values[3]};
constexpr Text EXERCISE_WRONG{"exercise_wrong", DEFAULT_THEME.values[4]};
constexpr Text EXERCISE_PENDING{"exercise_pending", DEFAULT_THEME.values[5]};
constexpr Flag SHOW_SPACES{"show_spaces", false};
constexpr Flag HIGHLIGHT_NEXT_KEY{"highlight_next_key", true};
constexpr Flag SHOW_CONGRATS{"show_congrats", true};
constexpr Text CONGRATS_ANIM{"congrats_anim", "Feu d'artifice"};
constexpr Text CUSTOM_ANIM_DIR{"custom_anim_dir", ""};
constexpr Text ERROR_POLICY{"error_policy", "continue"};
constexpr Whole DURATION_MINUTES{"duration_minutes", 0};
constexpr Flag FINGER_COLORS{"finger_colors", true};
constexpr Text INTERFACE_THEME{"interface_theme", "dark"};
constexpr Whole UI_TEXT_SCALE{"ui_text_scale", 100};
// This default serves only ENTRIES(); reduce_motion() takes its default from the caller.
constexpr Flag REDUCE_MOTION{"reduce_motion", false};
constexpr Text CSV_SEPARATOR{"csv_separator", ""};  // unset: the system locale's
constexpr Text ADAPTIVE_LANGUAGE{"adaptive_language", ""};  // unset: the interface language

QString text_of(const Config& c, const Text& s)
{
    return c.get_string(QLatin1String(s.key), QString::fromUtf8(s.def));
}
// Colours are read with get_color() and not get_string(), although write_text() stores them like
// any other text.
QString colour_of(const Config& c, const Text& s)
{
    return c.get_color(QLatin1String(s.key), QString::fromUtf8(s.def));
}
int whole_of(const Config& c, const Whole& s)
{
    return c.get_int(QLatin1String(s.key), s.def);
}
bool flag_of(const Config& c, const Flag& s)
{
    return c.get_bool(QLatin1String(s.key), s.def);
}

bool write_text(Config& c, const Text& s, const QString& value)
{
    return c.set(QLatin1String(s.key), value);
}
bool write_whole(Config& c, const Whole& s, int value)
{
    return c.set(QLatin1String(s.key), value);
}
bool write_flag(Config& c, const Flag& s, bool value)
{
    return c.set(QLatin1String(s.key), value);
}

}  // namespace

const std::vector<Settings::Entry>& Settings::ENTRIES()
{
    // Built once, on the first call, and shared by later ones.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        // Each lambda takes the setting's own struct, so the default arrives as const char*, int
        // or bool and the variant holds that same type.
        auto text = [&](const Text& s, bool in_file) { e.push_back({s.key, s.def, in_file}); };
        auto whole = [&](const Whole& s, bool in_file) { e.push_back({s.key, s.def, in_file}); };
        auto flag = [&](const Flag& s, bool in_file) { e.push_back({s.key, s.def, in_file}); };
        // A new setting shows up here only if a row is added by hand, beside its constant, reader
        // and writer. Rows with true must keep their order, which is the order of the settings
        // file.
        text(KEYBOARD_LAYOUT, true);
        text(LANGUAGE, true);
        text(FONT_FAMILY, true);
        whole(FONT_SIZE, true);
        flag(KEY_SOUND, true);
        flag(SHOW_VKB, true);
        flag(CASCADE_ANIM_EACH_ANSWER, true);
        whole(EXERCISE_FONT_SIZE, true);
        text(EXERCISE_BG, true);
        text(EXERCISE_TEXT, true);
        text(EXERCISE_CURSOR, true);
        text(EXERCISE_CORRECT, true);
        text(EXERCISE_WRONG, true);
        text(EXERCISE_PENDING, true);
        flag(SHOW_SPACES, false);
        flag(HIGHLIGHT_NEXT_KEY, false);
        flag(SHOW_CONGRATS, false);
        text(CONGRATS_ANIM, false);
        text(CUSTOM_ANIM_DIR, false);
        text(ERROR_POLICY, false);
        whole(DURATION_MINUTES, false);
        flag(FINGER_COLORS, false);
        text(INTERFACE_THEME, false);
        whole(UI_TEXT_SCALE, false);
        flag(REDUCE_MOTION, false);
        text(CSV_SEPARATOR, false);
        text(ADAPTIVE_LANGUAGE, false);
        return e;
    }();
    return entries;
}

QString Settings::keyboard_layout() const
{
    return text_of(config_, KEYBOARD_LAYOUT);
}
QString Settings::language() const
{
    return text_of(config_, LANGUAGE);
}
QString Settings::font_family() const
{
    return text_of(config_, FONT_FAMILY);
}
int Settings::font_size() const
{
    return whole_of(config_, FONT_SIZE);
}
bool Settings::key_sound() const
{
    return flag_of(config_, KEY_SOUND);
}
bool Settings::show_vkb() const
{
    return flag_of(config_, SHOW_VKB);
}
bool Settings::cascade_anim_each_answer() const
{
    return flag_of(config_, CASCADE_ANIM_EACH_ANSWER);
}
// The fallback is the general font size, not the constant's 14: when get_int() falls back and
// font_size() is 18, the result is 18.
int Settings::exercise_font_size() const
{
    return config_.get_int(QLatin1String(EXERCISE_FONT_SIZE.key), font_size());
}
QString Settings::exercise_bg() const
{
    return colour_of(config_, EXERCISE_BG);
}
QString Settings::exercise_text() const
{
    return colour_of(config_, EXERCISE_TEXT);
}
QString Settings::exercise_cursor() const
{
    return colour_of(config_, EXERCISE_CURSOR);
}
QString Settings::exercise_correct() const
{
    return colour_of(config_, EXERCISE_CORRECT);
}
QString Settings::exercise_wrong() const
{
    return colour_of(config_, EXERCISE_WRONG);
}
QString Settings::exercise_pending() const
{
    return colour_of(config_, EXERCISE_PENDING);
}
bool Settings::show_spaces() const
{
    return flag_of(config_, SHOW_SPACES);
}
bool Settings::highlight_next_key() const
{
    return flag_of(config_, HIGHLIGHT_NEXT_KEY);
}
bool Settings::show_congrats() const
{
    return flag_of(config_, SHOW_CONGRATS);
}
QString Settings::congrats_anim() const
{
    return text_of(config_, CONGRATS_ANIM);
}
QString Settings::custom_anim_dir() const
{
    return text_of(config_, CUSTOM_ANIM_DIR);
}
QString Settings::error_policy() const
{
    return text_of(config_, ERROR_POLICY);
}
int Settings::duration_minutes() const
{
    return whole_of(config_, DURATION_MINUTES);
}

bool Settings::set_keyboard_layout(const QString& name)
{
    return write_text(config_, KEYBOARD_LAYOUT, name);
}
bool Settings::set_language(const QString& code)
{
    return write_text(config_, LANGUAGE, code);
}
bool Settings::set_font_family(const QString& family)
{
    return write_text(config_, FONT_FAMILY, family);
}
// Also changes what exercise_font_size() returns while that reader uses its fallback.
bool Settings::set_font_size(int size)
{
    return write_whole(config_, FONT_SIZE, size);
}
bool Settings::set_key_sound(bool on)
{
    return write_flag(config_, KEY_SOUND, on);
}
bool Settings::set_show_vkb(bool on)
{
    return write_flag(config_, SHOW_VKB, on);
}
bool Settings::set_cascade_anim_each_answer(bool on)
{
    return write_flag(config_, CASCADE_ANIM_EACH_ANSWER, on);
}
bool Settings::set_exercise_font_size(int size)
{
    return write_whole(config_, EXERCISE_FONT_SIZE, size);
}
// Changes one colour of the six, after which exercise_colours_are() may match none of the
// ready-made themes.
bool Settings::set_exercise_bg(const QString& colour)
{
    return write_text(config_, EXERCISE_BG, colour);
}
bool Settings::set_exercise_text(const QString& colour)
{
    return write_text(config_, EXERCISE_TEXT, colour);
}
bool Settings::set_exercise_cursor(const QString& colour)
{
    return write_text(config_, EXERCISE_CURSOR, colour);
}
bool Settings::set_exercise_correct(const QString& colour)
{
    return write_text(config_, EXERCISE_CORRECT, colour);
}
bool Settings::set_exercise_wrong(const QString& colour)
{
    return write_text(config_, EXERCISE_WRONG, colour);
}
bool Settings::set_exercise_pending(const QString& colour)
{
    return write_text(config_, EXERCISE_PENDING, colour);
}
bool Settings::set_show_spaces(bool on)
{
    return write_flag(config_, SHOW_SPACES, on);
}
bool Settings::set_highlight_next_key(bool on)
{
    return write_flag(config_, HIGHLIGHT_NEXT_KEY, on);
}
bool Settings::set_show_congrats(bool on)
{
    return write_flag(config_, SHOW_CONGRATS, on);
}
bool Settings::set_congrats_anim(const QString& name)
{
    return write_text(config_, CONGRATS_ANIM, name);
}
bool Settings::set_custom_anim_dir(const QString& folder)
{
    return write_text(config_, CUSTOM_ANIM_DIR, folder);
}
bool Settings::set_error_policy(const QString& key)
{
    return write_text(config_, ERROR_POLICY, key);
}
bool Settings::set_duration_minutes(int minutes)
{
    return write_whole(config_, DURATION_MINUTES, minutes);
}

// keyboard_layout() cannot answer this: it returns "AZERTY" both for the default and for a learner
// who chose it.
bool Settings::keyboard_layout_stored() const
{
    return config_.stored(QLatin1String(KEYBOARD_LAYOUT.key));
}
// Uses put() and not set(), so the file is not written and there is no success to return; a choice
// by the learner belongs in set_keyboard_layout().
void Settings::put_keyboard_layout(const QString& name)
{
    config_.put(QLatin1String(KEYBOARD_LAYOUT.key), name);
}

// An empty result is passed on as it is; putting the interface language in its place is left to
// the caller.
QString Settings::adaptive_language() const
{
    return text_of(config_, ADAPTIVE_LANGUAGE);
}

bool Settings::set_adaptive_language(const QString& code)
{
    return write_text(config_, ADAPTIVE_LANGUAGE, code);
}

bool Settings::finger_colors() const
{
    return flag_of(config_, FINGER_COLORS);
}

bool Settings::set_finger_colors(bool on)
{
    return write_flag(config_, FINGER_COLORS, on);
}

QString Settings::interface_theme() const
{
    return text_of(config_, INTERFACE_THEME);
}
bool Settings::set_interface_theme(const QString& key)
{
    return write_text(config_, INTERFACE_THEME, key);
}

// Limited on reading too, so that a stored number outside the range cannot reach the interface:
// 250 gives 200, and 50 gives 100.
int Settings::ui_text_scale() const
{
    return std::clamp(whole_of(config_, UI_TEXT_SCALE), UI_TEXT_SCALE_MIN, UI_TEXT_SCALE_MAX);
}
// The limit is applied before storing, so 90 is stored as 100; the return value tells of the
// write, not of the changed number.
bool Settings::set_ui_text_scale(int percent)
{
    return write_whole(config_, UI_TEXT_SCALE, std::clamp(percent, UI_TEXT_SCALE_MIN, UI_TEXT_SCALE_MAX));
}

// desktop_asks goes in as the default, so it counts only until a value is stored; from then on the
// learner's choice wins, whichever it is.
bool Settings::reduce_motion(bool desktop_asks) const
{
    return config_.get_bool(QLatin1String(REDUCE_MOTION.key), desktop_asks);
}
// Storing false is a choice too: reduce_motion(true) then returns false.
bool Settings::set_reduce_motion(bool on)
{
    return write_flag(config_, REDUCE_MOTION, on);
}

bool Settings::exercise_colours_are(const ExerciseTheme& theme) const
{
    // Taken through the public readers, so a colour still at its default is compared as well. The
    // loop runs to the theme's size, so this list needs an item for each theme value.
    const QString shown[] = {exercise_bg(),      exercise_text(),  exercise_cursor(),
                             exercise_correct(), exercise_wrong(), exercise_pending()};
    // Letter case is ignored, so #FFAA00 equals #ffaa00; a single differing colour is enough for
    // false.
    for (std::size_t i = 0; i < theme.values.size(); ++i)
        if (shown[i].compare(QLatin1String(theme.values[i]), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

bool Settings::set_exercise_colours(const ExerciseTheme& theme)
{
    const Text* keys[] = {&EXERCISE_BG,      &EXERCISE_TEXT,  &EXERCISE_CURSOR,
                          &EXERCISE_CORRECT, &EXERCISE_WRONG, &EXERCISE_PENDING};
    bool written = true;
    // The write stands left of && so that it runs even after an earlier one failed; the other way
    // round, the first failure would skip the remaining colours. The result is true only if all
    // were written.
    for (std::size_t i = 0; i < theme.values.size(); ++i)
        written = write_text(config_, *keys[i], QString::fromLatin1(theme.values[i])) && written;
    return written;
}

QString Settings::csv_separator() const
{
    return text_of(config_, CSV_SEPARATOR);
}
bool Settings::set_csv_separator(const QString& separator)
{
    return write_text(config_, CSV_SEPARATOR, separator);
}

}  // namespace clavora
