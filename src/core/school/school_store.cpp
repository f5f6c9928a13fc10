/*
 * Keeps a signed-in learner's progress in two places: attempts and adaptive courses go under the
 * login into an outbox that waits for the server, and under a profile into a local copy that
 * answers the reads. Both writing paths go outbox first, wake the sender, then update the copy. An
 * import is loaded into a scratch database, narrowed to one profile, and its unknown sessions then
 * follow the same outbox-then-copy order. Renaming the profile and looking for duplicates open the
 * copy's file a second time with direct SQL, beside the connection held by copy_.
 */
#include "core/school/school_store.h"

#include "core/i18n.h"
#include "core/profile_name.h"
#include "core/sql_errors.h"
#include "core/transfer_files.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <iostream>
#include <stdexcept>
#include <utility>

namespace clavora::school {

namespace {

// Used both to write dates and to parse them back during an import, so the two directions must
// stay in step. It stops at minutes: attempts at 14:05:09 and 14:05:50 get the same date text,
// which is why a date alone cannot identify a session.
constexpr const char* DATE_FORMAT = "yyyy-MM-dd HH:mm";

// Made once for Clavora: the namespace of the UUIDs of imported sessions.
const QUuid IMPORT_NAMESPACE(QStringLiteral("{6f1c2a52-8d0e-4f57-9c43-2b7e8a5d1f90}"));

// A null QString comes out as an empty std::string, so a column that may be NULL has to be bound
// separately, as in_copy_ does.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// NULL becomes a null QString and empty text an empty one; in_copy_ relies on that difference when
// it binds its search values.
QString text_of(const SQLite::Column& column)
{
    return column.isNull() ? QString() : QString::fromUtf8(column.getText());
}

}  // namespace

// Any change to the order, the separator or the number format gives already imported sessions new
// ids. The 17 significant digits are enough to tell any two doubles apart. The key statistics take
// no part in the id.
QString imported_session_uuid(const QString& login, const QString& date, const SessionValues& v)
{
    // Every stored field, in a fixed order, with a separator no field holds.
    const QStringList fields{login,
                             date,
                             v.lesson_name,
                             v.lesson_file,
                             QString::number(v.cpm),
                             QString::number(v.wpm),
                             QString::number(v.accuracy, 'g', 17),
                             QString::number(v.errors),
                             QString::number(v.duration_seconds, 'g', 17),
                             QString::number(v.chars_typed),
                             v.keyboard_layout,
                             v.error_mode};
    // A version 5 UUID is a hash of the namespace and the text, so equal input gives an equal id
    // on any machine. Without the separator, cpm 12 with wpm 3 and cpm 1 with wpm 23 would both
    // join as "123".
    return QUuid::createUuidV5(IMPORT_NAMESPACE, fields.join(QChar(0x1f)).toUtf8()).toString(QUuid::WithoutBraces);
}

QString copy_folder(const QString& data_dir, const QString& login)
{
    // A login may hold any character; the folder is named by its digest.
    const QByteArray digest = QCryptographicHash::hash(login.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // 24 hex digits are the first 96 bits of the digest. Only the path is built here; no folder is
    // made.
    return QDir(data_dir).filePath(QStringLiteral("school/") + QString::fromLatin1(digest));
}

SchoolStore::SchoolStore(const QString& copy_dir, const QString& outbox_folder, QString login, QString learner_name,
                         Wake wake, Clock clock)
    : login_(std::move(login)),
      learner_name_(std::move(learner_name)),
      wake_fn_(std::move(wake)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      outbox_(outbox_folder),
      copy_(copy_dir, clock_)
{
    // Runs last because it reopens the file that copy_ has just opened. copy_ in turn is built
    // from clock_, so clock_ must stay declared before it in the class.
    adopt_learner_name_();
}

// The copy's one profile bears the learner's name, also when no pull has
// renamed it yet (a first sign-in whose pull failed).
void SchoolStore::adopt_learner_name_()
{
    if (learner_name_.isEmpty())
        learner_name_ = login_;
    guarded(copy_.path(), [&] {
        // Opened without the create flag, so a missing file is an error here instead of a new
        // empty database.
        SQLite::Database db(utf8(copy_.path()), SQLite::OPEN_READWRITE, Database::BUSY_TIMEOUT_MS);
        // IS NOT also matches a NULL name, which <> would not. When the name is already right, no
        // row is written.
        SQLite::Statement rename(db, "UPDATE users SET name = ? WHERE id = ? AND name IS NOT ?");
        rename.bind(1, utf8(learner_name_));
        rename.bind(2, DEFAULT_USER_ID);
        rename.bind(3, utf8(learner_name_));
        rename.exec();
    });
    // The copy also holds the current name in memory, so it is told after the row has changed.
    copy_.set_current_user(DEFAULT_USER_ID, learner_name_);
}

void SchoolStore::set_clock(Clock clock)
{
    // An empty Clock means the system time; calling an empty std::function would throw.
    clock_ = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
    copy_.set_clock(clock_);
}

// Switches the copy's profile only; outbox entries stay under login_.
void SchoolStore::set_current_user(int user_id, const QString& user_name)
{
    copy_.set_current_user(user_id, user_name);
}

void SchoolStore::wake_() const
{
    if (wake_fn_)
        wake_fn_();
}

void SchoolStore::save_session(const SessionValues& values, const SessionKeyStats& keys)
{
    // The clock is read once, so the UTC time and the local date text describe the same instant
    // even when a minute is about to turn.
    const QDateTime now = clock_();
    const QString date = now.toString(QString::fromLatin1(DATE_FORMAT));
    // The outbox first: once it has committed, the attempt reaches the server
    // whatever happens to the copy or the program.
    outbox_.add(login_, now.toUTC(), date, values, keys);
    // Comes before the copy is written, so trouble with the copy does not hold back the sending.
    // If the outbox itself throws, neither this nor the copy is reached and the caller gets the
    // error.
    wake_();
    try {
        copy_.save_session_at(date, values, keys);
    } catch (const std::exception& e) {
        // The next sign-in pulls the session back from the server.
        std::cout << "[school] " << e.what() << std::endl;
    }
}

void SchoolStore::save_adaptive(int user_id, const CourseKey& key, const AdaptiveCourse& course)
{
    // The outbox receives the login and the course; user_id and key matter to the copy alone.
    // Unlike in save_session, an error from the copy reaches the caller.
    outbox_.set_adaptive(login_, course);
    wake_();
    copy_.save_adaptive(user_id, key, course);
}

int SchoolStore::create_user(const QString&)
{
    throw std::runtime_error(utf8(_("Sur un poste de l'école, les élèves sont inscrits par l'administrateur.")));
}

void SchoolStore::delete_user(int)
{
    throw std::runtime_error(utf8(_("Sur un poste de l'école, les élèves sont inscrits par l'administrateur.")));
}

// Emptying the copy would not last, since the next pull rewrites it from the server's history.
void SchoolStore::clear_all_of(int)
{
    throw std::runtime_error(utf8(_("Sur un poste de l'école, la progression est gardée par le serveur de l'école.")));
}

// Opens its own read-only connection on each call, so it sees what is committed to the file at
// that moment.
bool SchoolStore::in_copy_(const SessionRow& s) const
{
    return guarded(copy_.path(), [&] {
        SQLite::Database db(utf8(copy_.path()), SQLite::OPEN_READONLY, Database::BUSY_TIMEOUT_MS);
        // IS treats two NULLs as equal. With =, a session without a lesson file or layout would
        // never be found and would be added again at each import. The doubles are compared
        // exactly, with no tolerance.
        SQLite::Statement find(db,
                               "SELECT 1 FROM sessions WHERE user_id = ? AND date = ? AND lesson_name = ? "
                               "AND lesson_file IS ? AND cpm = ? AND wpm = ? AND accuracy = ? AND errors = ? "
                               "AND duration_seconds = ? AND chars_typed = ? AND keyboard_layout IS ? "
                               "AND error_mode = ? LIMIT 1");
        find.bind(1, DEFAULT_USER_ID);
        find.bind(2, utf8(s.date));
        find.bind(3, utf8(s.lesson_name));
        // bind with an index alone binds NULL.
        if (s.lesson_file.isNull())
            find.bind(4);
        else
            find.bind(4, utf8(s.lesson_file));
        find.bind(5, s.cpm);
        find.bind(6, s.wpm);
        find.bind(7, s.accuracy);
        find.bind(8, s.errors);
        find.bind(9, s.duration_seconds);
        find.bind(10, s.chars_typed);
        if (s.keyboard_layout.isNull())
            find.bind(11);
        else
            find.bind(11, utf8(s.keyboard_layout));
        find.bind(12, utf8(s.error_mode));
        return find.executeStep();
    });
}

ImportReport SchoolStore::import_progress(const QString& path, const TransferProgress& progress)
{
    // The home import checks the file whole into a scratch file beside the
    // copy (a refusal leaves everything as it was).
    QTemporaryDir scratch_dir(QDir(QFileInfo(copy_.path()).absolutePath()).filePath(QStringLiteral("import-XXXXXX")));
    if (!scratch_dir.isValid())
        write_failed(scratch_dir.path(), scratch_dir.errorString());
    // Declared after scratch_dir, so it is destroyed first and the database is closed before its
    // folder is removed.
    Database scratch(scratch_dir.path(), clock_);
    scratch.import_progress(path, progress);

    // Whose sessions: the file's one profile with sessions, else the one
    // bearing the learner's name.
    std::vector<UserRow> with_sessions;
    // Profiles without sessions are left out, so an unused profile beside a single used one does
    // not make the choice ambiguous.
    for (const UserRow& user : scratch.get_users())
        if (scratch.get_global_stats_for(user.id).sessions > 0)
            with_sessions.push_back(user);
    ImportReport report;
    if (with_sessions.empty())
        return report;
    // chosen points into with_sessions, which must not change from here on. A lone profile is
    // taken whatever its name; with several, the learner's name is tried before the login.
    const UserRow* chosen = with_sessions.size() == 1 ? &with_sessions.front() : nullptr;
    if (!chosen)
        chosen = find_profile_name(learner_name_, with_sessions);
    if (!chosen)
        chosen = find_profile_name(login_, with_sessions);
    // refuse_file must not return, because chosen is dereferenced below.
    if (!chosen) {
        QStringList names;
        for (const UserRow& user : with_sessions)
            names << user.name;
        refuse_file(path, _("il contient plusieurs profils ({names}) et aucun ne porte votre nom ({name}) ; "
                            "exportez-le depuis un Clavora où votre profil est seul ou porte votre nom.")
                              .replace(QStringLiteral("{names}"), names.join(QStringLiteral(", ")))
                              .replace(QStringLiteral("{name}"), learner_name_));
    }

    struct Incoming {
        SessionRow row;
        SessionKeyStats keys;
    };
    // All rows are read into memory first, so the scratch file's second connection is closed
    // before anything is written to the outbox or the copy.
    std::vector<Incoming> incoming;
    guarded(scratch.path(), [&] {
        SQLite::Database db(utf8(scratch.path()), SQLite::OPEN_READONLY, Database::BUSY_TIMEOUT_MS);
        SQLite::Statement q(db,
                            "SELECT id, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
                            "duration_seconds, chars_typed, keyboard_layout, error_mode "
                            "FROM sessions WHERE user_id = ? ORDER BY id");
        q.bind(1, chosen->id);
        while (q.executeStep()) {
            SessionRow s;
            s.date = text_of(q.getColumn(1));
            s.lesson_name = text_of(q.getColumn(2));
            s.lesson_file = text_of(q.getColumn(3));
            s.cpm = q.getColumn(4).getInt();
            s.wpm = q.getColumn(5).getInt();
            s.accuracy = q.getColumn(6).getDouble();
            s.errors = q.getColumn(7).getInt();
            s.duration_seconds = q.getColumn(8).getDouble();
            s.chars_typed = q.getColumn(9).getInt();
            s.keyboard_layout = text_of(q.getColumn(10));
            // A NULL mode keeps the default of SessionRow. in_copy_ compares this column with =,
            // which NULL would never satisfy.
            if (!q.getColumn(11).isNull())
                s.error_mode = text_of(q.getColumn(11));
            incoming.push_back(Incoming{s, read_session_key_data(db, q.getColumn(0).getInt64())});
        }
    });

    for (const Incoming& in : incoming) {
        if (in_copy_(in.row)) {
            ++report.sessions_skipped;
            continue;
        }
        const SessionRow& s = in.row;
        const SessionValues values{s.lesson_name,        s.lesson_file, s.cpm,
                                   s.wpm,                s.accuracy,    s.errors,
                                   s.duration_seconds,   s.chars_typed, s.keyboard_layout,
                                   s.error_mode};
        OutboxEntry entry;
        // Made from the content instead of at random, so importing the same session again yields
        // the same id.
        entry.uuid = imported_session_uuid(login_, s.date, values);
        entry.login = login_;
        // The text has no zone and is read as local time: "2024-03-05 14:07" on a machine at UTC+1
        // becomes 13:07:00 UTC.
        entry.typed_at = QDateTime::fromString(s.date, QString::fromLatin1(DATE_FORMAT)).toUTC();
        entry.date = s.date;
        entry.values = values;
        entry.keys = in.keys;
        // The outbox must come before the copy. If the copy then fails, a later import still finds
        // the session missing and offers it again under the same id. In the other order, a failed
        // outbox write would leave a row that in_copy_ skips from then on, and the server would
        // not get it.
        outbox_.add(entry);
        copy_.save_session_at(s.date, values, in.keys);
        ++report.sessions_added;
    }
    // One wake after the loop serves all the added sessions.
    if (report.sessions_added > 0)
        wake_();
    return report;
}

}  // namespace clavora::school
