#pragma once
// The settings store: owns the application folder and its config.json.
// Every setting is one key of a single ordered JSON table, written back whole
// at every change.

#include <QAnyStringView>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>

// QString values go in and out of JSON as UTF-8 text: cfg.set("language", code),
// cfg.get("language").get<QString>().
namespace nlohmann {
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

// A config.json that could not be read as settings, moved aside at start-up.
struct DamagedSettings {
    QString path;        // the damaged file as it was found
    QString moved_to;    // where it is kept now; empty when it could not be moved
    QString move_error;  // why it could not be moved (the system's text)
};

class Config {
public:
    // The defaults, in the order they are written to the file.
    static const Json& DEFAULT();
    // Deepest nesting of arrays and objects accepted in config.json; a deeper
    // file is treated as damaged.
    static constexpr int MAX_DEPTH = 64;

    // The settings object held in `bytes`, or nothing when they are not one
    // JSON object (invalid, cut short, another kind of value, nested deeper
    // than MAX_DEPTH).
    static std::optional<Json> parse_settings(const QByteArray& bytes);

    // The application folder of this user (HOME / APPDATA as they are now).
    Config();
    // An explicit application folder (tests, portable use).
    explicit Config(const QString& app_dir);

    // Absolute paths.
    const QString& app_dir() const { return app_dir_; }
    const QString& data_dir() const { return data_dir_; }
    const QString& lessons_dir() const { return lessons_dir_; }
    const QString& config_path() const { return config_path_; }

    // The stored value of `key` (even JSON null), or `def` when absent.
    Json get(QAnyStringView key, const Json& def = Json()) const;
    // A copy of the whole table.
    Json get() const;
    // Stores the value and saves the whole table at once; a failed save
    // throws as save() does, with the new value kept in the table.
    void set(QAnyStringView key, const Json& value);
    // The same without throwing: the reason of a failed save (the value stays
    // in the table), nothing when the file was written.
    std::optional<QString> try_set(QAnyStringView key, const Json& value);
    bool contains(QAnyStringView key) const;
    // Whether the learner's settings hold `key`: read from config.json, or
    // stored since. A default alone does not count.
    bool stored(QAnyStringView key) const;
    // Stores the value without writing the file: the next save writes it
    // (a choice the program makes for the learner, such as the layout found
    // at the first start, leaves config.json as it is until then).
    void put(QAnyStringView key, const Json& value);

    // Typed reads: the stored value when it has the expected kind, otherwise
    // the reader's own default (the stored value is left as it is).
    int get_int(QAnyStringView key, int def) const;                    // whole numbers (and whole floats)
    double get_double(QAnyStringView key, double def) const;           // any number
    bool get_bool(QAnyStringView key, bool def) const;                 // booleans only
    QString get_string(QAnyStringView key, const QString& def) const;  // texts only
    // A colour text "#" + six hexadecimal digits, else `def`.
    QString get_color(QAnyStringView key, const QString& def) const;

    // Writes the whole table to config.json atomically (two-space indent,
    // UTF-8 unescaped, native line ends, no final line end). Throws
    // std::runtime_error naming the file and the reason; the previous file
    // is then left untouched.
    void save() const;
    std::optional<QString> try_save() const;  // the reason of a failure, nothing on success
    // The exact bytes save() writes. Values nested in a key are written on
    // its line, without indentation: what is written back grows with what was
    // read, never with how deep it nests.
    QByteArray serialized() const;

    // The config.json found damaged at construction and moved aside, if any;
    // the interface tells the learner once.
    const std::optional<DamagedSettings>& damaged() const { return damaged_; }

private:
    void init_();
    void load_();
    void move_damaged_aside_();
    void remove_stale_temporaries_() const;
    void write_missing_builtin_lessons_() const;
    const Json* find_(QAnyStringView key) const;

    QString app_dir_;
    QString data_dir_;
    QString lessons_dir_;
    QString config_path_;
    Json table_;
    std::set<std::string> stored_keys_;  // keys read from the file or stored since
    std::optional<DamagedSettings> damaged_;
};

}  // namespace clavora
