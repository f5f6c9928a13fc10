/*
 * Turns the JSON entries of an imported progress file into plain structs, checking values as it
 * reads them and throwing Damaged at the first that breaks a rule. The public readers are built
 * from small helpers: field finds a value, text_of, number_field and date_of judge it, and
 * field_range supplies a figure's limits by name. The `where` path grows on the way down, so the
 * exception names the field at fault. Nothing here touches the database or keeps results between
 * calls. damaged_reason turns a caught Damaged into a translated sentence.
 */
#include "core/import_rules.h"

#include "core/i18n.h"
#include "core/profile_name.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>

namespace clavora {

namespace {

using json = nlohmann::json;

// Every figure of the file with what a person can produce: a session lasts at
// most a day, a count stays below ten million key presses, a speed below
// 3,000 characters a minute (600 words), times below a day in milliseconds.
constexpr double DAY_S = 86400;
constexpr double DAY_MS = DAY_S * 1000;
constexpr double PRESSES = 10'000'000;
// Figures are looked up by name alone, so entries that share a name share its range: `errors`
// serves both sessions and key rows. Both ends are allowed. `count` starts at 1, so a row that
// counts nothing is refused.
constexpr FieldRange RANGES[] = {
    // sessions
    {"cpm", 0, 3000, true},
    {"wpm", 0, 600, true},
    {"accuracy", 0, 100, false},
    {"errors", 0, PRESSES, true},
    {"duration_seconds", 0, DAY_S, false},
    {"chars_typed", 0, PRESSES, true},
    // key rows ("errors" as above), wrong keys and pairs ("count")
    {"presses", 0, PRESSES, true},
    {"interval_count", 0, PRESSES, true},
    {"interval_sum_ms", 0, DAY_MS, false},
    {"median_ms", 0, DAY_MS, false},
    {"count", 1, PRESSES, true},
    {"sum_ms", 0, DAY_MS, false},
    {"consistency_cv", 0, 100, false},
    {"interval_mean_ms", 0, DAY_MS, false},
    // lesson progress
    {"best_cpm", 0, 3000, true},
    {"best_accuracy", 0, 100, false},
    {"attempts", 0, PRESSES, true},
    {"completed", 0, 1, true},
};

// Longest texts, in characters.
constexpr int LESSON_NAME_MAX = 1000;
constexpr int LESSON_FILE_MAX = 4096;
constexpr int LAYOUT_MAX = 100;

// Returns a reference into `obj`, so the result must not outlive it. A missing key and a parent
// that is not an object both end in Damaged.
const json& field(const json& obj, const char* key, const std::string& where)
{
    if (!obj.is_object() || !obj.contains(key))
        throw Damaged(where + "." + key);
    return obj.at(key);
}

// A text of at most `max_chars` characters, without NUL.
std::string text_of(const json& v, const std::string& where, int max_chars, bool allow_empty = true)
{
    if (!v.is_string())
        throw Damaged(where);
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() && !allow_empty)
        throw Damaged(where);
    if (s.find('\0') != std::string::npos)
        throw Damaged(where, Damaged::Kind::Nul);
    // UTF-8 takes at least one byte per character, so a text whose bytes fit the limit needs no
    // conversion. Past that, code points are counted: with a limit of 100, a hundred `é` fill 200
    // bytes, count as 100 and pass.
    if (s.size() > std::size_t(max_chars) && QString::fromStdString(s).toUcs4().size() > max_chars)
        throw Damaged(where, Damaged::Kind::TooLong, 0, double(max_chars));
    return s;
}

std::string text_field(const json& obj, const char* key, const std::string& where, int max_chars,
                       bool allow_empty = true)
{
    return text_of(field(obj, key, where), where + "." + key, max_chars, allow_empty);
}

// A missing key and a JSON null both give an empty optional; a present value must pass the same
// text rules as a required one.
std::optional<std::string> nullable_text(const json& obj, const char* key, const std::string& where, int max_chars)
{
    if (!obj.is_object() || !obj.contains(key) || obj.at(key).is_null())
        return std::nullopt;
    return text_field(obj, key, where, max_chars);
}

double number_field(const json& obj, const char* key, const std::string& where)
{
    const FieldRange& r = field_range(key);
    const json& v = field(obj, key, where);
    // Whole-number fields go by the JSON type, not the value: 300 passes for `cpm`, while 300.0 is
    // refused because the library holds it as a float.
    if (!v.is_number() || (r.integer && !v.is_number_integer()))
        throw Damaged(where + "." + key);
    const double d = v.get<double>();
    // The negated form also refuses a NaN, which fails both comparisons.
    if (!(d >= r.lo && d <= r.hi))
        throw Damaged(where + "." + key, Damaged::Kind::OutOfRange, r.lo, r.hi);
    return d;
}

// The cast loses nothing as long as `key` is marked integer in RANGES: the largest such limit, ten
// million, fits an int.
int int_field(const json& obj, const char* key, const std::string& where)
{
    return int(number_field(obj, key, where));
}

// One character (`count` 1) or a pair of them, and nothing else.
std::string chars_field(const json& obj, const char* key, const std::string& where, int count)
{
    std::string s = text_field(obj, key, where, count, false);
    // text_field has already refused an empty text and one that is too long, so this catches a
    // text that is too short, such as `a` where a pair is due.
    if (QString::fromStdString(s).toUcs4().size() != count)
        throw Damaged(where + "." + key);
    return s;
}

// Reads `n` digits of `s` from `at`, or -1.
int digits(const std::string& s, std::size_t at, std::size_t n)
{
    int v = 0;
    // The caller must make sure that `at` + `n` lies within `s`; no length is checked here.
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// A date written as the database writes it ("yyyy-MM-dd", with " HH:mm" when
// `with_time`), a real day and time, at most a day after `now`. Read digit by
// digit as a wall-clock time: no time zone is asked, so an hour skipped by a
// change to summer time is a date like any other.
std::string date_of(const json& v, const std::string& where, bool with_time, const QDateTime& now)
{
    const std::string s = text_of(v, where, 32, false);
    const QString format = QString::fromLatin1(with_time ? SESSION_DATE_FORMAT : CREATED_DATE_FORMAT).toUpper();
    const bool shaped = s.size() == (with_time ? 16u : 10u) && s[4] == '-' && s[7] == '-'
                        && (!with_time || (s[10] == ' ' && s[13] == ':'));
    // Reading by position relies on `shaped`, which settles the length first; a text of another
    // shape becomes an invalid QDate without its digits being read. A non-digit gives -1, which is
    // no valid month, day, hour or minute.
    const QDate day = shaped ? QDate(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2)) : QDate();
    const QTime time = shaped && with_time ? QTime(digits(s, 11, 2), digits(s, 14, 2)) : QTime(0, 0);
    // QDate knows years before 1, so the -1 of a non-digit year could pass isValid; the last test
    // refuses it. It runs only after `day` proved valid, hence on a text long enough to read.
    if (!day.isValid() || !time.isValid() || digits(s, 0, 4) < 1)
        throw Damaged(where, Damaged::Kind::BadDate, 0, 0, format);
    const QDate last_day = now.date().addDays(1);
    // With `now` on the 10th at 14:30, a session on the 11th at 14:30 passes and one at 14:31 is
    // Future. A date without time counts as midnight, so a creation date on the 11th passes at any
    // hour.
    if (day > last_day || (day == last_day && time > now.time()))
        throw Damaged(where, Damaged::Kind::Future);
    return s;
}

}  // namespace

const FieldRange& field_range(const char* field)
{
    const auto it = std::find_if(std::begin(RANGES), std::end(RANGES),
                                 [&](const FieldRange& r) { return std::string_view(r.field) == field; });
    // An unknown name is a mistake in the calling code, not in the imported file, hence a
    // logic_error and not a Damaged.
    if (it == std::end(RANGES))
        throw std::logic_error(std::string("no import range for ") + field);
    return *it;
}

SessionIn read_session(const json& s, const std::string& where, const QDateTime& now)
{
    if (!s.is_object())
        throw Damaged(where);
    SessionIn in;
    in.date = date_of(field(s, "date", where), where + ".date", true, now);
    in.lesson_name = text_field(s, "lesson_name", where, LESSON_NAME_MAX);
    in.lesson_file = nullable_text(s, "lesson_file", where, LESSON_FILE_MAX);
    in.cpm = int_field(s, "cpm", where);
    in.wpm = int_field(s, "wpm", where);
    in.accuracy = number_field(s, "accuracy", where);
    in.errors = int_field(s, "errors", where);
    in.duration_seconds = number_field(s, "duration_seconds", where);
    in.chars_typed = int_field(s, "chars_typed", where);
    in.keyboard_layout = nullable_text(s, "keyboard_layout", where, LAYOUT_MAX);
    // Files of earlier versions have no error mode: their sessions moved on after a wrong key.
    if (s.contains("error_mode")) {
        // An absent error_mode keeps SessionIn's default, `continue`; a null one is refused, since
        // text_field wants a string.
        in.error_mode = text_field(s, "error_mode", where, 16);
        if (in.error_mode != "continue" && in.error_mode != "block" && in.error_mode != "correct")
            throw Damaged(where + ".error_mode");
    }
    // `list` returns a reference, so the empty array it hands out for a missing key must outlive
    // the call; hence static.
    static const json none = json::array();
    auto list = [&](const char* key) -> const json& {
        if (!s.contains(key))
            return none;
        // A missing list means no rows, but a null or an object in its place refuses the session.
        if (!s.at(key).is_array())
            throw Damaged(where + "." + key);
        return s.at(key);
    };
    for (const json& k : list("keys")) {
        const std::string at = where + ".keys";
        ImportedKeyRow r;
        r.ch = chars_field(k, "ch", at, 1);
        r.presses = int_field(k, "presses", at);
        r.errors = int_field(k, "errors", at);
        r.interval_count = int_field(k, "interval_count", at);
        r.interval_sum_ms = number_field(k, "interval_sum_ms", at);
        r.median_ms = number_field(k, "median_ms", at);
        in.keys.push_back(std::move(r));
    }
    for (const json& k : list("key_errors")) {
        const std::string at = where + ".key_errors";
        KeyErrorRow r;
        r.expected = chars_field(k, "expected", at, 1);
        r.typed = chars_field(k, "typed", at, 1);
        r.count = int_field(k, "count", at);
        in.key_errors.push_back(std::move(r));
    }
    for (const json& k : list("bigrams")) {
        const std::string at = where + ".bigrams";
        PairRow r;
        r.pair = chars_field(k, "pair", at, 2);
        r.count = int_field(k, "count", at);
        r.sum_ms = number_field(k, "sum_ms", at);
        in.bigrams.push_back(std::move(r));
    }
    // Absent and null both leave in.rhythm empty; once it is present, both figures are required.
    if (s.contains("rhythm") && !s.at("rhythm").is_null()) {
        const json& r = s.at("rhythm");
        in.rhythm = RhythmRow{number_field(r, "consistency_cv", where + ".rhythm"),
                              number_field(r, "interval_mean_ms", where + ".rhythm")};
    }
    return in;
}

ProgressIn read_lesson_progress(const json& r, const std::string& where, const QDateTime& now)
{
    ProgressIn g;
    g.lesson_file = text_field(r, "lesson_file", where, LESSON_FILE_MAX);
    g.best_cpm = int_field(r, "best_cpm", where);
    g.best_accuracy = number_field(r, "best_accuracy", where);
    g.attempts = int_field(r, "attempts", where);
    if (r.contains("last_played") && !r.at("last_played").is_null())
        g.last_played = date_of(r.at("last_played"), where + ".last_played", true, now);
    g.completed = int_field(r, "completed", where);
    return g;
}

std::string read_profile_name(const json& v, const std::string& where)
{
    // Checked whole before trimming: a NUL is refused, not cut.
    const std::string raw = text_of(v, where, 1 << 20);
    // The name rule judges the trimmed name, and that same form is returned.
    const QString name = profile_name_trimmed(QString::fromStdString(raw));
    if (const std::optional<NameProblem> problem = profile_name_problem(name))
        throw Damaged(where, Damaged::Kind::BadName, 0, 0, problem->text);
    return name.toStdString();
}

std::string read_created(const json& v, const std::string& where, const QDateTime& now)
{
    return date_of(v, where, false, now);
}

QString damaged_reason(const Damaged& d)
{
    const QString entry = QString::fromStdString(d.where);
    auto number = [](double x) { return QString::number(x, 'f', 0); };
    QString text;
    switch (d.kind) {
    case Damaged::Kind::Malformed:
        // The lookup must come before the replacements, here and in the cases below: the
        // catalogue's key is the French text with its placeholders still in it.
        return _("l'entrée {entry} est endommagée.").replace(QStringLiteral("{entry}"), entry);
    case Damaged::Kind::OutOfRange:
        return _("l'entrée {entry} n'est pas dans les limites ({min} à {max}).")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{min}"), number(d.lo))
            .replace(QStringLiteral("{max}"), number(d.hi));
    case Damaged::Kind::TooLong:
        return _("l'entrée {entry} dépasse {max} caractères.")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{max}"), number(d.hi));
    case Damaged::Kind::Nul:
        return _("l'entrée {entry} contient un caractère nul.").replace(QStringLiteral("{entry}"), entry);
    case Damaged::Kind::BadDate:
        return _("l'entrée {entry} n'est pas une date de la forme {format}.")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{format}"), d.text);
    case Damaged::Kind::Future:
        return _("l'entrée {entry} est une date dans le futur.").replace(QStringLiteral("{entry}"), entry);
    case Damaged::Kind::BadName:
        return _("le nom de l'entrée {entry} est refusé : {reason}")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{reason}"), d.text);
    case Damaged::Kind::SameName:
        return _("le profil {entry} porte le nom « {name} », déjà pris par un profil plus haut dans le fichier.")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{name}"), d.text);
    case Damaged::Kind::TooLarge:
        return _("l'entrée {entry} contient une valeur de plus de {max} Mo.")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{max}"), number(d.hi));
    case Damaged::Kind::BeforeProfile:
        return _("les sessions du profil {entry} viennent avant son nom et sa date de création ; le nom et la date "
                 "doivent venir d'abord, comme dans les sauvegardes de Clavora.")
            .replace(QStringLiteral("{entry}"), entry);
    case Damaged::Kind::ProgressFirst:
        return _("le profil {entry} donne plus de {max} lignes de progression avant ses sessions ; les sessions "
                 "doivent venir d'abord, comme dans les sauvegardes de Clavora.")
            .replace(QStringLiteral("{entry}"), entry)
            .replace(QStringLiteral("{max}"), number(d.hi));
    }
    // Each Kind returns inside the switch; the empty text is left for a value outside the
    // enumeration.
    return text;
}

}  // namespace clavora
