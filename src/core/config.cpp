#include "core/config.h"

#include "core/app_paths.h"
#include "core/lessons/builtin_lessons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cmath>

namespace clavora {

namespace {

std::string key_string(QAnyStringView key) { return key.toString().toStdString(); }

void make_folder(const QString& path) {
    if (!QDir().mkpath(path)) throw_file_error(path, QStringLiteral("cannot create the folder"));
}

bool is_hex_color(const QString& s) {
    if (s.size() != 7 || s[0] != u'#') return false;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = s[i].unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace

const Json& Config::DEFAULT() {
    static const Json defaults = [] {
        Json d = Json::object();
        d["keyboard_layout"] = "AZERTY";
        d["language"] = "system";
        d["font_family"] = "Consolas";
        d["font_size"] = 14;
        d["key_sound"] = false;
        d["show_vkb"] = true;
        d["cascade_anim_each_answer"] = true;
        d["exercise_font_size"] = 14;
        d["exercise_bg"] = "#16213e";
        d["exercise_text"] = "#eaeaea";
        d["exercise_cursor"] = "#53d8fb";
        d["exercise_correct"] = "#4ecca3";
        d["exercise_wrong"] = "#ff6b6b";
        d["exercise_pending"] = "#8892a4";
        return d;
    }();
    return defaults;
}

Config::Config() : app_dir_(app_folder_from_environment()) { init_(); }

Config::Config(const QString& app_dir) : app_dir_(QDir(app_dir).absolutePath()) { init_(); }

void Config::init_() {
    make_folder(app_dir_);
    const QDir app(app_dir_);
    data_dir_ = app.filePath(QStringLiteral("data"));
    lessons_dir_ = app.filePath(QStringLiteral("lessons"));
    config_path_ = app.filePath(QStringLiteral("config.json"));
    make_folder(data_dir_);
    make_folder(lessons_dir_);
    table_ = DEFAULT();
    load_();
    write_missing_builtin_lessons_();
}

void Config::load_() {
    QFile file(config_path_);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return;
    // A damaged file leaves the defaults in place; the next save replaces it.
    const Json loaded = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, /*allow_exceptions=*/false);
    if (!loaded.is_object()) return;
    for (const auto& [key, value] : loaded.items()) table_[key] = value;
}

void Config::write_missing_builtin_lessons_() const {
    const QDir lessons(lessons_dir_);
    for (const BuiltinLesson& lesson : BUILTIN_LESSONS) {
        const QString path = lessons.filePath(QString::fromUtf8(lesson.filename));
        if (QFileInfo::exists(path)) continue;  // an edited lesson keeps its text
        // A first start writes ten files: no need to wait for the disk for each.
        create_file_quickly(path, to_native_text(QString::fromUtf8(lesson.content)));
    }
}

const Json* Config::find_(QAnyStringView key) const {
    const auto it = table_.find(key_string(key));
    return it == table_.end() ? nullptr : &*it;
}

Json Config::get(QAnyStringView key, const Json& def) const {
    const Json* value = find_(key);
    return value ? *value : def;
}

Json Config::get() const { return table_; }

bool Config::contains(QAnyStringView key) const { return find_(key) != nullptr; }

void Config::set(QAnyStringView key, const Json& value) {
    table_[key_string(key)] = value;
    save();
}

int Config::get_int(QAnyStringView key, int def) const {
    const Json* value = find_(key);
    if (!value) return def;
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
        const bool whole = std::isfinite(v) && std::trunc(v) == v && v >= INT_MIN && v <= INT_MAX;
        return whole ? static_cast<int>(v) : def;
    }
    return def;
}

double Config::get_double(QAnyStringView key, double def) const {
    const Json* value = find_(key);
    return value && value->is_number() ? value->get<double>() : def;
}

bool Config::get_bool(QAnyStringView key, bool def) const {
    const Json* value = find_(key);
    return value && value->is_boolean() ? value->get<bool>() : def;
}

QString Config::get_string(QAnyStringView key, const QString& def) const {
    const Json* value = find_(key);
    return value && value->is_string() ? value->get<QString>() : def;
}

QString Config::get_color(QAnyStringView key, const QString& def) const {
    const QString value = get_string(key, QString());
    return is_hex_color(value) ? value : def;
}

QByteArray Config::serialized() const {
    const std::string text = table_.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    return with_line_ends(QByteArray::fromStdString(text));
}

void Config::save() const { write_file_atomically(config_path_, serialized()); }

}  // namespace clavora
