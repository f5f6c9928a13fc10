// Every named reader of a setting against the table of settings: the key it
// reads (a value stored under that key comes back) and its default (an empty
// store gives it), and the settings file's default table in its order.

#include "core/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace clavora {
namespace {

using Reader = std::function<Json(const Settings&)>;

const std::map<std::string, Reader>& readers()
{
    static const std::map<std::string, Reader> r{
        {"keyboard_layout", [](const Settings& s) { return Json(s.keyboard_layout()); }},
        {"language", [](const Settings& s) { return Json(s.language()); }},
        {"font_family", [](const Settings& s) { return Json(s.font_family()); }},
        {"font_size", [](const Settings& s) { return Json(s.font_size()); }},
        {"key_sound", [](const Settings& s) { return Json(s.key_sound()); }},
        {"show_vkb", [](const Settings& s) { return Json(s.show_vkb()); }},
        {"cascade_anim_each_answer", [](const Settings& s) { return Json(s.cascade_anim_each_answer()); }},
        {"exercise_font_size", [](const Settings& s) { return Json(s.exercise_font_size()); }},
        {"exercise_bg", [](const Settings& s) { return Json(s.exercise_bg()); }},
        {"exercise_text", [](const Settings& s) { return Json(s.exercise_text()); }},
        {"exercise_cursor", [](const Settings& s) { return Json(s.exercise_cursor()); }},
        {"exercise_correct", [](const Settings& s) { return Json(s.exercise_correct()); }},
        {"exercise_wrong", [](const Settings& s) { return Json(s.exercise_wrong()); }},
        {"exercise_pending", [](const Settings& s) { return Json(s.exercise_pending()); }},
        {"show_spaces", [](const Settings& s) { return Json(s.show_spaces()); }},
        {"highlight_next_key", [](const Settings& s) { return Json(s.highlight_next_key()); }},
        {"show_congrats", [](const Settings& s) { return Json(s.show_congrats()); }},
        {"congrats_anim", [](const Settings& s) { return Json(s.congrats_anim()); }},
        {"custom_anim_dir", [](const Settings& s) { return Json(s.custom_anim_dir()); }},
    };
    return r;
}

// A value of the same kind as `def` that differs from it.
Json other_value(const Json& def)
{
    if (def.is_boolean())
        return !def.get<bool>();
    if (def.is_number_integer())
        return def.get<int>() + 7;
    const std::string text = def.get<std::string>();
    return text.size() == 7 && text[0] == '#' ? Json("#123abc") : Json(text + "x");
}

TEST(Settings, EveryReaderReadsItsOwnKeyAndDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Config config(dir.path());
    const Settings settings(config);
    ASSERT_EQ(Settings::ENTRIES().size(), readers().size()) << "a setting without its reader, or the reverse";
    for (const Settings::Entry& e : Settings::ENTRIES()) {
        SCOPED_TRACE(e.key);
        const auto reader = readers().find(e.key);
        ASSERT_NE(reader, readers().end());
        EXPECT_EQ(reader->second(settings), e.def);
        const Json changed = other_value(e.def);
        config.set(QLatin1String(e.key), changed);
        EXPECT_EQ(reader->second(settings), changed);
    }
}

TEST(Settings, TheFileDefaultsAreTheFourteenInFileOrder)
{
    std::vector<std::string> in_file;
    for (const Settings::Entry& e : Settings::ENTRIES())
        if (e.in_file)
            in_file.push_back(e.key);
    std::vector<std::string> keys;
    for (const auto& [key, value] : Config::DEFAULT().items())
        keys.push_back(key);
    EXPECT_EQ(keys, in_file);
    EXPECT_EQ(keys.size(), 14u);
    EXPECT_EQ(keys.front(), "keyboard_layout");
    EXPECT_EQ(keys.back(), "exercise_pending");
}

TEST(Settings, AnUnusableExerciseSizeFallsBackOnTheInterfaceSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Config config(dir.path());
    config.set("font_size", 18);
    config.set("exercise_font_size", "grand");
    EXPECT_EQ(Settings(config).exercise_font_size(), 18);
}

}  // namespace
}  // namespace clavora
