/*
 * Keeps the settings in one ordered JSON table, filled with the defaults and then overlaid with
 * what config.json holds. Construction prepares the folders, clears old temporary files, loads the
 * table and writes the missing built-in lessons. Typed reads check the kind of the stored value
 * and never change it, while a set changes the table first and then rewrites the whole file. A
 * second record, stored_keys_, tells the learner's own values from defaults.
 */
#include "core/config.h"

#include "core/settings.h"

#include "core/app_paths.h"
#include "core/lessons/builtin_lessons.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <variant>

// QString values go in and out of JSON as UTF-8 text.
namespace nlohmann {
// Lets QString be assigned to and read from a Json value directly, which store_, put and
// get_string rely on.
template <>
struct adl_serializer<QString> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const QString& s)
    {
        j = s.toStdString();
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, QString& s)
    {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
}  // namespace nlohmann

namespace clavora {

using Json = nlohmann::ordered_json;

struct Config::Table {
    Json json;

    const Json* find(QAnyStringView key) const;
};

namespace {

std::string key_string(QAnyStringView key)
{
    return key.toString().toStdString();
}

// A save that was killed leaves its temporary file ("config.json.Ab12Cd");
// one untouched for this long belongs to no save still running.
constexpr qint64 STALE_TEMPORARY_SECONDS = 60;

// True when arrays and objects in `bytes` nest deeper than `limit`. Reading
// such a file would recurse once per level when the value is copied or written.
bool nests_deeper_than(const QByteArray& bytes, int limit)
{
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : bytes) {
        // Brackets inside a string do not nest, so strings are skipped; the escaped flag keeps \"
        // from ending one early.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take depth below zero, but such bytes are not valid JSON
            // and the parse in parse_settings refuses them.
            --depth;
        }
    }
    return false;
}

bool is_hex_color(const QString& s)
{
    // The size is tested first, so s[0] is read only from a text of seven characters.
    if (s.size() != 7 || s[0] != u'#')
        return false;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = s[i].unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

// The settings the file always holds, in its order (keys and defaults live
// with their readers in settings.cpp).
const Json& default_table()
{
    // Built once, on first use; init_ copies it, so later changes to a table never reach the
    // defaults.
    static const Json defaults = [] {
        Json d = Json::object();
        for (const Settings::Entry& e : Settings::ENTRIES())
            if (e.in_file)
                std::visit([&](const auto& def) { d[e.key] = def; }, e.def);
        return d;
    }();
    return defaults;
}

// The settings object held in `bytes`, or nothing when they are not one.
std::optional<Json> parse_settings(const QByteArray& bytes)
{
    // The depth is measured on the raw bytes, before any nested value is built.
    if (nests_deeper_than(bytes, Config::MAX_DEPTH))
        return std::nullopt;
    Json loaded = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, /*allow_exceptions=*/false);
    if (!loaded.is_object())
        return std::nullopt;  // invalid JSON parses as "discarded"
    return loaded;
}

}  // namespace

const Json* Config::Table::find(QAnyStringView key) const
{
    const auto it = json.find(key_string(key));
    return it == json.end() ? nullptr : &*it;
}

bool Config::are_settings(const QByteArray& bytes)
{
    return parse_settings(bytes).has_value();
}

Config::Config() : app_dir_(app_folder_from_environment()), table_(std::make_unique<Table>())
{
    init_();
}

// Made absolute at once, so a later change of the working directory does not move the folder.
Config::Config(const QString& app_dir) : app_dir_(QDir(app_dir).absolutePath()), table_(std::make_unique<Table>())
{
    init_();
}

// Defined here because unique_ptr needs the complete Table to delete it.
Config::~Config() = default;

void Config::init_()
{
    make_folder(app_dir_);
    const QDir app(app_dir_);
    data_dir_ = app.filePath(QStringLiteral("data"));
    lessons_dir_ = app.filePath(QStringLiteral("lessons"));
    config_path_ = app.filePath(QStringLiteral("config.json"));
    make_folder(data_dir_);
    make_folder(lessons_dir_);
    remove_stale_temporaries_();
    // The defaults must be in place before load_, which overlays them and may return early,
    // leaving them as the settings.
    table_->json = default_table();
    load_();
    write_missing_builtin_lessons_();
}

void Config::load_()
{
    QFile file(config_path_);
    // A file that cannot be opened or read to the end is not counted as damaged: it stays where it
    // is and damaged_ stays empty.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    file.close();
    const std::optional<Json> loaded = parse_settings(bytes);
    if (!loaded) {
        // The defaults stay; the damaged file is kept aside for the learner.
        move_damaged_aside_();
        return;
    }
    for (const auto& [key, value] : loaded->items()) {
        // Assigning to a key already present keeps its place in the order; a key without a default
        // is added at the end, so unknown settings survive the next save.
        table_->json[key] = value;
        stored_keys_.insert(key);
    }
}

void Config::move_damaged_aside_()
{
    DamagedSettings damaged{config_path_, {}, {}};
    QString target = config_path_ + QStringLiteral(".damaged");
    if (QFileInfo::exists(target)) {
        const QString dated = target + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        target = dated;
        // The plain name is tried first, then the name with the local time, then that with -2, -3
        // and so on, so that an earlier damaged file is not replaced.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = dated + u'-' + QString::number(n);
    }
    QFile file(config_path_);
    if (file.rename(target))
        damaged.moved_to = target;
    else
        damaged.move_error = file.errorString();
    damaged_ = damaged;
}

void Config::remove_stale_temporaries_() const
{
    // Exactly six letters or digits must follow the last dot; "config.json.damaged" has seven and
    // is left alone.
    static const QRegularExpression temporary(QStringLiteral("^config\\.json\\.[A-Za-z0-9]{6}$"));
    const QDir app(app_dir_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry : app.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!temporary.match(entry.fileName()).hasMatch())
            continue;
        // A modification time in the future gives a negative age, which counts as recent, so the
        // file is kept.
        if (entry.lastModified().toUTC().secsTo(now) < STALE_TEMPORARY_SECONDS)
            continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

void Config::write_missing_builtin_lessons_() const
{
    const QDir lessons(lessons_dir_);
    for (const BuiltinLesson& lesson : BUILTIN_LESSONS) {
        const QString path = lessons.filePath(QString::fromUtf8(lesson.filename));
        if (QFileInfo::exists(path))
            continue;  // an edited lesson keeps its text
        // A first start writes ten files: no need to wait for the disk for each.
        create_file_quickly(path, to_native_text(QString::fromUtf8(lesson.content)));
    }
}

bool Config::contains(QAnyStringView key) const
{
    return table_->find(key) != nullptr;
}

bool Config::stored(QAnyStringView key) const
{
    return stored_keys_.count(key_string(key)) != 0;
}

// The key is not added to stored_keys_, so a value that was only put does not make stored() true,
// even after a save, until the file is loaded again.
void Config::put(QAnyStringView key, const QString& value)
{
    table_->json[key_string(key)] = value;
}

template <class T>
bool Config::store_(QAnyStringView key, const T& value)
{
    const std::string k = key_string(key);
    // The table and stored_keys_ change before the save, so after a failed write the value still
    // serves this run and goes out with the next save.
    table_->json[k] = value;
    stored_keys_.insert(k);
    const std::optional<QString> reason = try_save();
    if (!reason)
        return true;
    if (!on_save_failure_)
        throw_file_error(config_path_, *reason);
    on_save_failure_(config_path_, *reason);
    return false;
}

bool Config::set(QAnyStringView key, bool value)
{
    return store_(key, value);
}

bool Config::set(QAnyStringView key, int value)
{
    return store_(key, value);
}

bool Config::set(QAnyStringView key, const QString& value)
{
    return store_(key, value);
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and is preferred to building a QString.
bool Config::set(QAnyStringView key, const char* utf8)
{
    return store_(key, QString::fromUtf8(utf8));
}

void Config::set_save_failure_handler(SaveFailureHandler handler)
{
    on_save_failure_ = std::move(handler);
}

int Config::get_int(QAnyStringView key, int def) const
{
    const Json* value = table_->find(key);
    if (!value)
        return def;
    // Unsigned values come first because is_number_integer() is true for them as well, and a large
    // one read as signed would wrap. 2147483648 is above INT_MAX and gives def.
    if (value->is_number_unsigned()) {
        const auto v = value->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(v) : def;
    }
    if (value->is_number_integer()) {
        const auto v = value->get<std::int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : def;
    }
    if (value->is_number_float()) {
        const double v = value->get<double>();
        // 3.0 reads as 3 while 3.5 gives def. The range is checked before the cast because
        // converting an out-of-range double to int is undefined.
        const bool whole = std::isfinite(v) && std::trunc(v) == v && v >= INT_MIN && v <= INT_MAX;
        return whole ? static_cast<int>(v) : def;
    }
    return def;
}

double Config::get_double(QAnyStringView key, double def) const
{
    const Json* value = table_->find(key);
    return value && value->is_number() ? value->get<double>() : def;
}

bool Config::get_bool(QAnyStringView key, bool def) const
{
    const Json* value = table_->find(key);
    return value && value->is_boolean() ? value->get<bool>() : def;
}

QString Config::get_string(QAnyStringView key, const QString& def) const
{
    const Json* value = table_->find(key);
    return value && value->is_string() ? value->get<QString>() : def;
}

QString Config::get_color(QAnyStringView key, const QString& def) const
{
    const QString value = get_string(key, QString());
    // A missing or non-text value arrives as an empty string, fails the colour test and gives def.
    return is_hex_color(value) ? value : def;
}

QByteArray Config::serialized() const
{
    const auto compact = [](const Json& value) {
        // With the replace handler, invalid UTF-8 inside a text becomes the replacement character;
        // the default handler would throw during a save.
        return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    };
    if (table_->json.empty())
        return QByteArrayLiteral("{}");
    std::string text = "{";
    // The first entry is preceded by a line break alone and the later ones by a comma too, so no
    // comma trails after the last. An empty table returned earlier, as "{}" on one line.
    const char* separator = "\n";
    for (const auto& [key, value] : table_->json.items()) {
        text += separator;
        text += "  " + compact(Json(key)) + ": " + compact(value);
        separator = ",\n";
    }
    text += "\n}";
    return with_line_ends(QByteArray::fromStdString(text));
}

void Config::save() const
{
    write_file_atomically(config_path_, serialized());
}

std::optional<QString> Config::try_save() const
{
    // An empty result means success, which is why store_ tests for !reason.
    return try_write_file_atomically(config_path_, serialized());
}

}  // namespace clavora
