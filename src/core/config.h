#pragma once
// The settings store: owns the application folder and its config.json.
// Every setting is one key of a single ordered table, written back whole at
// every change. The table's JSON form stays inside config.cpp: values go in
// and out typed.

#include <QAnyStringView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace clavora {

// A config.json that could not be read as settings, moved aside at start-up.
struct DamagedSettings {
    QString path;        // the damaged file as it was found
    QString moved_to;    // where it is kept now; empty when it could not be moved
    QString move_error;  // why it could not be moved (the system's text)
};

class Config {
public:
    // Deepest nesting of arrays and objects accepted in config.json; a deeper
    // file is treated as damaged.
    static constexpr int MAX_DEPTH = 64;

    // Whether `bytes` hold a settings object: one JSON object nested no deeper
    // than MAX_DEPTH (not invalid, cut short or another kind of value).
    static bool are_settings(const QByteArray& bytes);

    // Told of a save that failed: the file and the system's reason.
    using SaveFailureHandler = std::function<void(const QString& path, const QString& reason)>;

    // The application folder of this user (HOME / APPDATA as they are now).
    Config();
    // An explicit application folder (tests, portable use).
    explicit Config(const QString& app_dir);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Absolute paths.
    const QString& app_dir() const { return app_dir_; }
    const QString& data_dir() const { return data_dir_; }
    const QString& lessons_dir() const { return lessons_dir_; }
    const QString& config_path() const { return config_path_; }

    bool contains(QAnyStringView key) const;
    // Whether the learner's settings hold `key`: read from config.json, or
    // stored since. A default alone does not count.
    bool stored(QAnyStringView key) const;

    // Typed reads: the stored value when it has the expected kind, otherwise
    // the reader's own default (the stored value is left as it is).
    int get_int(QAnyStringView key, int def) const;                    // whole numbers (and whole floats)
    double get_double(QAnyStringView key, double def) const;           // any number
    bool get_bool(QAnyStringView key, bool def) const;                 // booleans only
    QString get_string(QAnyStringView key, const QString& def) const;  // texts only
    // A colour text "#" + six hexadecimal digits, else `def`.
    QString get_color(QAnyStringView key, const QString& def) const;

    // Stores the value and saves the whole table at once. When the file cannot
    // be written the new value stays in the table and the failure goes to the
    // save-failure handler; without one it throws as save() does. Returns
    // whether the file was written.
    bool set(QAnyStringView key, bool value);
    bool set(QAnyStringView key, int value);
    bool set(QAnyStringView key, const QString& value);
    bool set(QAnyStringView key, const char* utf8);  // a text
    // Stores the text without writing the file: the next save writes it
    // (a choice the program makes for the learner, such as the layout found
    // at the first start, leaves config.json as it is until then).
    void put(QAnyStringView key, const QString& value);

    // Where set() reports a failed save instead of throwing (the interface
    // tells the learner); an empty handler restores the throwing.
    void set_save_failure_handler(SaveFailureHandler handler);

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
    struct Table;  // the ordered JSON table (config.cpp)

    void init_();
    void load_();
    void move_damaged_aside_();
    void remove_stale_temporaries_() const;
    void write_missing_builtin_lessons_() const;
    template <class T>
    bool store_(QAnyStringView key, const T& value);

    QString app_dir_;
    QString data_dir_;
    QString lessons_dir_;
    QString config_path_;
    std::unique_ptr<Table> table_;
    std::set<std::string> stored_keys_;  // keys read from the file or stored since
    std::optional<DamagedSettings> damaged_;
    SaveFailureHandler on_save_failure_;
};

}  // namespace clavora
