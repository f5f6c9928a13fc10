// Every named reader and writer of a setting against the table of settings:
// the key each reads and writes, its default, a value written and read back
// from the file by a fresh store, and a save that fails.

#include "core/settings.h"

#include "support/settings_json.h"
#include "support/unwritable_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace clavora {
namespace {

using Value = std::variant<bool, int, QString>;

// The reader and the writer of one setting, over values of its kind.
struct Access {
    std::function<Value(const Settings&)> get;
    std::function<bool(Settings&, const Value&)> set;
};

// The row of setting `key`: its reader and its writer.
template <class T, class U>
std::pair<const std::string, Access> access_row(const char* key, T (Settings::*reader)() const,
                                                bool (Settings::*writer)(U))
{
    return {key, Access{[reader](const Settings& s) { return Value((s.*reader)()); },
                        [writer](Settings& s, const Value& v) { return (s.*writer)(std::get<std::decay_t<U>>(v)); }}};
}

// Pairs reader `name` with writer `set_name`, so that the table below names
// each setting once.
#define CLAVORA_ACCESS(name) access_row(#name, &Settings::name, &Settings::set_##name)

const std::map<std::string, Access>& accesses()
{
    static const std::map<std::string, Access> a{
        CLAVORA_ACCESS(keyboard_layout),
        CLAVORA_ACCESS(language),
        CLAVORA_ACCESS(font_family),
        CLAVORA_ACCESS(font_size),
        CLAVORA_ACCESS(key_sound),
        CLAVORA_ACCESS(show_vkb),
        CLAVORA_ACCESS(cascade_anim_each_answer),
        CLAVORA_ACCESS(exercise_font_size),
        CLAVORA_ACCESS(exercise_bg),
        CLAVORA_ACCESS(exercise_text),
        CLAVORA_ACCESS(exercise_cursor),
        CLAVORA_ACCESS(exercise_correct),
        CLAVORA_ACCESS(exercise_wrong),
        CLAVORA_ACCESS(exercise_pending),
        CLAVORA_ACCESS(show_spaces),
        CLAVORA_ACCESS(highlight_next_key),
        CLAVORA_ACCESS(show_congrats),
        CLAVORA_ACCESS(congrats_anim),
        CLAVORA_ACCESS(custom_anim_dir),
        CLAVORA_ACCESS(error_policy),
        CLAVORA_ACCESS(duration_minutes),
        CLAVORA_ACCESS(finger_colors),
        CLAVORA_ACCESS(interface_theme),
        CLAVORA_ACCESS(ui_text_scale),
        // Until the learner chooses, the desktop's wish stands for the default.
        {"reduce_motion", Access{[](const Settings& s) { return Value(s.reduce_motion(false)); },
                                 [](Settings& s, const Value& v) { return s.set_reduce_motion(std::get<bool>(v)); }}},
        CLAVORA_ACCESS(csv_separator),
        CLAVORA_ACCESS(adaptive_language),
    };
    return a;
}

#undef CLAVORA_ACCESS

Value value_of(const Settings::Default& def)
{
    return std::visit(
        [](const auto& d) -> Value {
            if constexpr (std::is_same_v<std::decay_t<decltype(d)>, const char*>)
                return QString::fromUtf8(d);
            else
                return d;
        },
        def);
}

// A value of the same kind as `def` that differs from it (a colour stays a colour).
Value other_value(const Value& def)
{
    if (const bool* flag = std::get_if<bool>(&def))
        return !*flag;
    if (const int* whole = std::get_if<int>(&def))
        return *whole + 7;
    const QString text = std::get<QString>(def);
    return text.size() == 7 && text.startsWith(u'#') ? QStringLiteral("#123abc") : text + QStringLiteral("é");
}

test::Json json_of(const Value& v)
{
    return std::visit(
        [](const auto& x) -> test::Json {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, QString>)
                return x.toStdString();
            else
                return x;
        },
        v);
}

const Access& access_of(const Settings::Entry& e)
{
    const auto it = accesses().find(e.key);
    EXPECT_NE(it, accesses().end()) << e.key;
    return it->second;
}

TEST(Settings, EveryReaderReadsItsOwnKeyAndDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Config config(dir.path());
    const Settings settings(config);
    ASSERT_EQ(Settings::ENTRIES().size(), accesses().size()) << "a setting without its reader, or the reverse";
    for (const Settings::Entry& e : Settings::ENTRIES()) {
        SCOPED_TRACE(e.key);
        ASSERT_EQ(accesses().count(e.key), 1u);
        const Access& access = access_of(e);
        EXPECT_EQ(access.get(settings), value_of(e.def));
        const Value changed = other_value(value_of(e.def));
        std::visit([&](const auto& v) { config.set(QLatin1String(e.key), v); }, changed);
        EXPECT_EQ(access.get(settings), changed);
    }
}

// Each writer stores its own key and only it, the file holds the value at
// once, and a fresh store reads it back.
TEST(Settings, EveryWriterSavesItsOwnKeyAndAFreshStoreReadsItBack)
{
    for (const Settings::Entry& e : Settings::ENTRIES()) {
        SCOPED_TRACE(e.key);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const Value changed = other_value(value_of(e.def));
        {
            Config config(dir.path());
            Settings settings(config);
            EXPECT_TRUE(access_of(e).set(settings, changed));
            EXPECT_EQ(access_of(e).get(settings), changed);
        }
        Config again(dir.path());
        EXPECT_TRUE(again.stored(QLatin1String(e.key)));
        const Settings reread(again);
        for (const Settings::Entry& other : Settings::ENTRIES())
            EXPECT_EQ(access_of(other).get(reread), &other == &e ? changed : value_of(other.def)) << other.key;
        EXPECT_EQ(test::table_of(again)[e.key], json_of(changed));
    }
}

TEST(Settings, TheFileDefaultsAreTheFourteenInFileOrder)
{
    std::vector<std::string> in_file;
    for (const Settings::Entry& e : Settings::ENTRIES())
        if (e.in_file)
            in_file.push_back(e.key);
    std::vector<std::string> keys;
    const test::Json defaults = test::default_table();
    for (const auto& [key, value] : defaults.items())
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

// The layout the program finds at the first start is kept without writing the
// file, and does not count as the learner's until it is saved.
TEST(Settings, AProposedLayoutWaitsForTheNextSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Config config(dir.path());
    Settings settings(config);
    EXPECT_FALSE(settings.keyboard_layout_stored());
    settings.put_keyboard_layout(QStringLiteral("QWERTZ"));
    EXPECT_EQ(settings.keyboard_layout(), QStringLiteral("QWERTZ"));
    EXPECT_FALSE(settings.keyboard_layout_stored());
    EXPECT_FALSE(QFile::exists(config.config_path()));
    settings.set_show_vkb(false);
    Config reread(dir.path());
    EXPECT_EQ(Settings(reread).keyboard_layout(), QStringLiteral("QWERTZ"));
    settings.set_keyboard_layout(QStringLiteral("BÉPO"));
    EXPECT_TRUE(settings.keyboard_layout_stored());
}

// A folder that cannot be written: the handler hears of each failed save once,
// with the file and a reason, the value stays in memory and the file as it was.
TEST(Settings, AFailedSaveGoesToTheHandlerAndKeepsTheValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Config config(dir.path());
    Settings settings(config);
    settings.set_font_size(16);
    QFile file(config.config_path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    std::vector<std::pair<QString, QString>> told;
    config.set_save_failure_handler(
        [&](const QString& path, const QString& reason) { told.emplace_back(path, reason); });
    {
        const test::UnwritableFolder read_only(dir.path());
        EXPECT_FALSE(settings.set_show_vkb(false));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, config.config_path());
        EXPECT_FALSE(told[0].second.isEmpty());
        EXPECT_FALSE(settings.set_exercise_cursor(QStringLiteral("#010203")));
        EXPECT_EQ(told.size(), 2u);
    }
    EXPECT_FALSE(settings.show_vkb());
    EXPECT_EQ(settings.exercise_cursor(), QStringLiteral("#010203"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Writable again: the next change writes everything held, and nobody is told.
    EXPECT_TRUE(settings.set_key_sound(true));
    EXPECT_EQ(told.size(), 2u);
    Config again(dir.path());
    const Settings reread(again);
    EXPECT_FALSE(reread.show_vkb());
    EXPECT_TRUE(reread.key_sound());
    EXPECT_EQ(reread.exercise_cursor(), QStringLiteral("#010203"));

    // Without a handler the failure throws, naming the file.
    config.set_save_failure_handler({});
    const test::UnwritableFolder read_only(dir.path());
    EXPECT_THROW(settings.set_show_spaces(true), std::runtime_error);
    EXPECT_TRUE(settings.show_spaces());
}

}  // namespace
}  // namespace clavora
