#pragma once
// What an imported progress entry must hold before it is written: every
// figure within what a person can type, dates of the export's own format and
// not in the future, texts without NUL and of a sane length, profile names
// under the chooser's rule (profile_name.h). The limits are one table
// (import_rules.cpp); an entry outside them is refused whole with the name of
// the faulty field.

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace clavora {

// A refused entry: `where` is its path in the file ("profiles[0].sessions[3].cpm").
struct Damaged {
    enum class Kind {
        Malformed,
        OutOfRange,
        TooLong,
        Nul,
        BadDate,
        Future,
        BadName,
        SameName,       // a second profile of the file with an earlier one's name (`text`)
        TooLarge,       // a value or gap of more than `hi` megabytes
        BeforeProfile,  // a session before its profile's name and creation date
        ProgressFirst,  // more than `hi` lesson rows before the profile's sessions
    };
    explicit Damaged(std::string at, Kind k = Kind::Malformed, double low = 0, double high = 0, QString t = {})
        : where(std::move(at)), kind(k), lo(low), hi(high), text(std::move(t))
    {
    }
    std::string where;
    Kind kind = Kind::Malformed;
    double lo = 0, hi = 0;  // the range (OutOfRange), the length (TooLong)
    QString text;           // the date format (BadDate), the name rule's sentence (BadName), the name (SameName)
};

// Within [lo, hi]; `integer` when the field must be a whole number.
struct FieldRange {
    const char* field;
    double lo;
    double hi;
    bool integer;
};
// The range of the figure `field` (a session's, a key row's, a progress row's).
const FieldRange& field_range(const char* field);

// Dates as the database stores them.
inline constexpr const char* SESSION_DATE_FORMAT = "yyyy-MM-dd HH:mm";
inline constexpr const char* CREATED_DATE_FORMAT = "yyyy-MM-dd";

struct ImportedKeyRow {
    std::string ch;
    int presses = 0, errors = 0, interval_count = 0;
    double interval_sum_ms = 0, median_ms = 0;
};
struct KeyErrorRow {
    std::string expected, typed;
    int count = 0;
};
struct PairRow {
    std::string pair;
    int count = 0;
    double sum_ms = 0;
};
struct RhythmRow {
    double consistency_cv = 0, interval_mean_ms = 0;
};
struct SessionIn {
    std::string date, lesson_name;
    std::optional<std::string> lesson_file, keyboard_layout;
    std::string error_mode = "continue";
    int cpm = 0, wpm = 0, errors = 0, chars_typed = 0;
    double accuracy = 0, duration_seconds = 0;
    std::vector<ImportedKeyRow> keys;
    std::vector<KeyErrorRow> key_errors;
    std::vector<PairRow> bigrams;
    std::optional<RhythmRow> rhythm;
};
struct ProgressIn {
    std::string lesson_file;
    int best_cpm = 0, attempts = 0, completed = 0;
    double best_accuracy = 0;
    std::optional<std::string> last_played;
};

// Reads and checks one entry of the file; throws Damaged. `now` is the
// importing computer's local time: a date more than a day after it is refused.
SessionIn read_session(const nlohmann::json& s, const std::string& where, const QDateTime& now);
ProgressIn read_lesson_progress(const nlohmann::json& r, const std::string& where, const QDateTime& now);
// A profile's name (as kept: trimmed) and creation date.
std::string read_profile_name(const nlohmann::json& v, const std::string& where);
std::string read_created(const nlohmann::json& v, const std::string& where, const QDateTime& now);

// The sentence that tells why the entry was refused (after "not imported: ").
QString damaged_reason(const Damaged& d);

}  // namespace clavora
