/*
 * Brings a progress file into the database as one transaction. import_progress_json opens the file
 * through import_file and runs a reader over it, which calls ProgressImport back as profiles,
 * fields, sessions and lesson rows go by. For a profile the name and creation date must both come
 * before the first session; lesson rows may come sooner and then wait until the profile ends.
 * user_id_, 0 until the profile is resolved, ties every row written to its owner. Refusals and
 * cancelling travel as exceptions, which undo the transaction on their way out and are turned into
 * a message for the user.
 */
#include "core/progress_import.h"

#include "core/i18n.h"
#include "core/import_rules.h"
#include "core/profile_name.h"
#include "core/progress_reader.h"
#include "core/sql_rows.h"
#include "core/transfer_files.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include <QFile>

#include <new>
#include <stdexcept>

namespace clavora {

namespace {

// An absent value is bound as NULL explicitly. The statements are reused and a reset keeps their
// bindings, so skipping the parameter would store the value of the row before.
template <class T>
void bind_optional(SQLite::Statement& q, int index, const std::optional<T>& v)
{
    if (v)
        q.bind(index, *v);
    else
        q.bind(index);
}

}  // namespace

// The SQL of the import, prepared once for the whole file. A statement that is stepped must be
// reset before its next use, or binding it again fails.
struct ProgressImport::Statements {
    // The nullable columns are compared with IS, which matches NULL to NULL where = would not, so
    // a session without a lesson file is still recognised. In the merge, attempts stop at
    // 2000000000: 1999999990 stored and 20 added give 2000000000. A NULL ?4 makes the date
    // comparison NULL, hence not true, and the stored last_played stays.
    explicit Statements(SQLite::Database& db)
        : find_session(db,
                       // Compared as stored, through the index on (user_id, cpm, accuracy, duration_seconds).
                       "SELECT 1 FROM sessions WHERE user_id = ?1 AND cpm = ?2 AND accuracy = ?3 "
                       "AND duration_seconds = ?4 AND date = ?5 AND lesson_name = ?6 AND lesson_file IS ?7 "
                       "AND wpm = ?8 AND errors = ?9 AND chars_typed = ?10 AND keyboard_layout IS ?11 "
                       "AND error_mode = ?12 LIMIT 1"),
          insert(db,
                 "INSERT INTO sessions (user_id, cpm, accuracy, duration_seconds, date, lesson_name, lesson_file, "
                 "wpm, errors, chars_typed, keyboard_layout, error_mode) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          key(db,
              "INSERT OR REPLACE INTO session_keys (session_id, ch, presses, errors, "
              "interval_count, interval_sum_ms, median_ms) VALUES (?, ?, ?, ?, ?, ?, ?)"),
          error(db, "INSERT OR REPLACE INTO session_key_errors (session_id, expected, typed, count) VALUES (?, ?, ?, ?)"),
          pair(db, "INSERT OR REPLACE INTO session_bigrams (session_id, pair, count, sum_ms) VALUES (?, ?, ?, ?)"),
          rhythm(db,
                 "INSERT OR REPLACE INTO session_rhythm (session_id, consistency_cv, interval_mean_ms) "
                 "VALUES (?, ?, ?)"),
          add_user(db, "INSERT INTO users (name, created) VALUES (?, ?)"),
          find_progress(db, "SELECT 1 FROM lesson_progress WHERE user_id = ? AND lesson_file = ?"),
          add_progress(db,
                       "INSERT INTO lesson_progress (user_id, lesson_file, best_cpm, "
                       "best_accuracy, attempts, last_played, completed) VALUES (?, ?, ?, ?, ?, ?, ?)"),
          merge_progress(db,
                         "UPDATE lesson_progress SET best_cpm = MAX(COALESCE(best_cpm, 0), ?1), "
                         "best_accuracy = MAX(COALESCE(best_accuracy, 0), ?2), "
                         "attempts = MIN(COALESCE(attempts, 0) + ?3, 2000000000), "
                         "last_played = CASE WHEN last_played IS NULL OR ?4 > last_played THEN ?4 "
                         "ELSE last_played END, "
                         "completed = MAX(COALESCE(completed, 0), ?5) WHERE user_id = ?6 AND lesson_file = ?7")
    {
    }
    // Binds a session's columns in the order shared by the two first statements.
    static void bind_session(SQLite::Statement& q, int user_id, const SessionIn& s)
    {
        // The numbers are those of ?1 to ?12 in the search and of the plain question marks,
        // counted from the left, in the insert. Moving a column in one statement means moving it
        // in the other and here.
        q.bind(1, user_id);
        q.bind(2, s.cpm);
        q.bind(3, s.accuracy);
        q.bind(4, s.duration_seconds);
        q.bind(5, s.date);
        q.bind(6, s.lesson_name);
        bind_optional(q, 7, s.lesson_file);
        q.bind(8, s.wpm);
        q.bind(9, s.errors);
        q.bind(10, s.chars_typed);
        bind_optional(q, 11, s.keyboard_layout);
        q.bind(12, s.error_mode);
    }
    SQLite::Statement find_session, insert, key, error, pair, rhythm;
    SQLite::Statement add_user, find_progress, add_progress, merge_progress;
};

ProgressImport::ProgressImport(SQLite::Database& db, const QDateTime& now)
    : db_(db), now_(now), q_(std::make_unique<Statements>(db))
{
    SQLite::Statement q(db_, "SELECT id, name FROM users ORDER BY id DESC");
    // From the last so that, of two stored names with one key, the first wins
    // as it does in the chooser.
    while (q.executeStep())
        users_.add(QString::fromUtf8(q.getColumn(1).getText()), q.getColumn(0).getInt());
}

// Defined here, where Statements is a complete type: unique_ptr cannot delete it from the header's
// mere declaration.
ProgressImport::~ProgressImport() = default;

// Clears what belongs to one profile. users_, names_seen_ and report_ run on through the file.
// Sessions counted for the profile before would otherwise be added to this one's attempts.
void ProgressImport::profile_begin(const std::string&)
{
    name_.reset();
    created_.reset();
    user_id_ = 0;
    sessions_done_ = false;
    waiting_progress_.clear();
    added_per_lesson_.clear();
}

// The reader passes only "name" and "created", so whatever is not the name is read as the creation
// date. The two may come in either order; the second one to arrive resolves the profile.
void ProgressImport::profile_field(const std::string& key, const nlohmann::json& value, const std::string& where)
{
    if (key == "name") {
        name_ = read_profile_name(value, where);
        // Two profiles of one file that the chooser could not tell apart.
        const QString key = profile_name_key(QString::fromStdString(*name_));
        // The place told is the profile, not its field: "profiles[2].name" is cut at its last dot
        // to "profiles[2]".
        if (!names_seen_.insert(key).second)
            throw Damaged(where.substr(0, where.rfind('.')), Damaged::Kind::SameName, 0, 0,
                          QString::fromStdString(*name_));
    } else {
        created_ = read_created(value, where, now_);
    }
    if (name_ && created_)
        resolve_profile_();
}

// A session needs the id of its owner, so one met before the name and creation date is refused
// rather than kept. The place is cut to the profile: "profiles[0].sessions[4]" gives
// "profiles[0]".
void ProgressImport::session(const nlohmann::json& value, const std::string& where)
{
    if (user_id_ == 0)
        throw Damaged(where.substr(0, where.rfind(".sessions[")), Damaged::Kind::BeforeProfile);
    write_session_(read_session(value, where, now_));
}

void ProgressImport::sessions_end()
{
    // From here added_per_lesson_ is complete for this profile, so lesson rows can be merged as
    // they come.
    sessions_done_ = true;
}

// Merging needs both the profile's id and the final count of sessions added per lesson. A row that
// comes before either is checked now but written only in profile_end.
void ProgressImport::lesson_progress(const nlohmann::json& value, const std::string& where)
{
    ProgressIn g = read_lesson_progress(value, where, now_);
    if (user_id_ != 0 && sessions_done_) {
        merge_progress_(g);
        return;
    }
    if (waiting_progress_.size() >= MAX_WAITING_PROGRESS)
        throw Damaged(where.substr(0, where.rfind(".lesson_progress[")), Damaged::Kind::ProgressFirst, 0,
                      double(MAX_WAITING_PROGRESS));
    waiting_progress_.push_back(std::move(g));
}

// A profile lacking its name or date is refused even when it has no session. Once both are there
// user_id_ is set, so the waiting rows can be merged, including those of a profile with no session
// list, for which sessions_end never came.
void ProgressImport::profile_end(const std::string& where)
{
    if (!name_)
        throw Damaged(where + ".name");
    if (!created_)
        throw Damaged(where + ".created");
    sessions_done_ = true;
    for (const ProgressIn& g : waiting_progress_)
        merge_progress_(g);
    waiting_progress_.clear();
}

// A profile already stored keeps its own spelling and creation date; those of the file serve only
// to find it. A new one goes into the index as well, so that the index keeps matching the table.
void ProgressImport::resolve_profile_()
{
    const QString name = QString::fromStdString(*name_);
    user_id_ = users_.find(name);
    if (user_id_ != 0)
        return;
    insert_row(q_->add_user, *name_, *created_);
    user_id_ = int(db_.getLastInsertRowid());
    users_.add(name, user_id_);
    ++report_.profiles_added;
}

// A session that is found is skipped together with its key records. Those inserted earlier in this
// transaction are seen too, so a session given twice in one file is stored once.
void ProgressImport::write_session_(const SessionIn& s)
{
    SQLite::Statement& find = q_->find_session;
    Statements::bind_session(find, user_id_, s);
    const bool present = find.executeStep();
    find.reset();
    if (present) {
        ++report_.sessions_skipped;
        return;
    }
    Statements::bind_session(q_->insert, user_id_, s);
    q_->insert.exec();
    q_->insert.reset();
    // Taken before the key records go in, as their inserts may change the last row id.
    const std::int64_t sid = db_.getLastInsertRowid();
    for (const ImportedKeyRow& k : s.keys)
        insert_row(q_->key, sid, k.ch, k.presses, k.errors, k.interval_count, k.interval_sum_ms, k.median_ms);
    for (const KeyErrorRow& e : s.key_errors)
        insert_row(q_->error, sid, e.expected, e.typed, e.count);
    for (const PairRow& b : s.bigrams)
        insert_row(q_->pair, sid, b.pair, b.count, b.sum_ms);
    if (s.rhythm)
        insert_row(q_->rhythm, sid, s.rhythm->consistency_cv, s.rhythm->interval_mean_ms);
    ++report_.sessions_added;
    // Only sessions really added are counted: importing the same file twice adds nothing to the
    // attempts the second time.
    if (s.lesson_file)
        ++added_per_lesson_[*s.lesson_file];
}

// A lesson new to the profile takes the file's row; a known one keeps the
// better values and counts the sessions added.
void ProgressImport::merge_progress_(const ProgressIn& g)
{
    // For a known lesson the file's own attempts are left aside, since they may include sessions
    // already stored. With 12 attempts stored, 15 in the file and 4 sessions added, the result is
    // 16. A stored best of 240 against 210 in the file stays 240.
    SQLite::Statement& find = q_->find_progress;
    find.bind(1, user_id_);
    find.bind(2, g.lesson_file);
    const bool known = find.executeStep();
    find.reset();
    if (!known) {
        SQLite::Statement& add = q_->add_progress;
        add.bind(1, user_id_);
        add.bind(2, g.lesson_file);
        add.bind(3, g.best_cpm);
        add.bind(4, g.best_accuracy);
        add.bind(5, g.attempts);
        bind_optional(add, 6, g.last_played);
        add.bind(7, g.completed);
        add.exec();
        add.reset();
        return;
    }
    SQLite::Statement& merge = q_->merge_progress;
    merge.bind(1, g.best_cpm);
    merge.bind(2, g.best_accuracy);
    const auto added = added_per_lesson_.find(g.lesson_file);
    merge.bind(3, added == added_per_lesson_.end() ? 0 : added->second);
    bind_optional(merge, 4, g.last_played);
    merge.bind(5, g.completed);
    merge.bind(6, user_id_);
    merge.bind(7, g.lesson_file);
    merge.exec();
    merge.reset();
}

// ---------------------------------------------------------------------------

namespace {

// Thrown through the reader when the learner stops the import.
struct Stopped {};

// Each handler below runs after the try block's objects are gone, in reverse order: reader, sink
// with its statements, transaction, connection.
ImportReport import_file(Database& database, const QString& path, const QDateTime& now,
                         const TransferProgress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse_file(path, file.errorString());
    if (file.size() > MAX_IMPORT_BYTES) {
        // The size is rounded up, so that a file one byte over a whole number of megabytes is not
        // shown as weighing exactly the limit.
        constexpr qint64 MB = 1024 * 1024;
        refuse_file(path, _("le fichier pèse {size} Mo ; la limite est de {max} Mo.")
                              .replace(QStringLiteral("{size}"), QString::number((file.size() + MB - 1) / MB))
                              .replace(QStringLiteral("{max}"), QString::number(MAX_IMPORT_BYTES / MB)));
    }
    // Every way out but the commit rolls the transaction back before the
    // refusal is told: the database stays as it was.
    try {
        SQLite::Database db = open_progress_db(database.path(), SQLite::OPEN_READWRITE);
        // IMMEDIATE takes the write lock at the start: a database busy with another writer is
        // found out before the file is read, not at the first insert.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        ProgressImport sink(db, now);
        ProgressReader reader(sink);
        reader.read(file, [&](qint64 done, qint64 total) {
            if (progress && !progress(done, total))
                throw Stopped{};
        });
        // The last moment to stop before the data are in.
        if (progress && !progress(file.size(), file.size()))
            throw Stopped{};
        tx.commit();
        return sink.report();
    } catch (const Stopped&) {
        throw TransferCancelled(_("Import annulé : rien n'a été ajouté.").toStdString());
    } catch (const Damaged& d) {
        refuse_file(path, damaged_reason(d));
    } catch (const NotProgress& n) {
        // The cases have no break: they count on refuse_file not returning.
        switch (n.kind) {
        case NotProgress::Kind::NotJson:
            refuse_file(path, _("ce n'est pas un fichier JSON valide (il est peut-être endommagé)."));
        case NotProgress::Kind::Foreign:
            refuse_file(path, _("ce n'est pas une sauvegarde de progression Clavora."));
        case NotProgress::Kind::Newer:
            refuse_file(path, _("cette sauvegarde vient d'une version de Clavora plus récente."));
        }
    } catch (const SQLite::Exception& e) {
        engine_failed(database.path(), e);
    }
    refuse_file(path, _("ce n'est pas une sauvegarde de progression Clavora."));
}

}  // namespace

// Being outside import_file, these handlers also catch memory running out while one of its own
// handlers builds a message. length_error is what a standard container throws when asked for more
// than it can ever hold.
ImportReport import_progress_json(Database& database, const QString& path, const QDateTime& now,
                                  const TransferProgress& progress)
{
    // Memory running out anywhere, reading or writing, is one more refusal:
    // the transaction is gone before the sentence is made.
    try {
        return import_file(database, path, now, progress);
    } catch (const std::bad_alloc&) {
        refuse_file(path, _("la mémoire a manqué pour lire ce fichier."));
    } catch (const std::length_error&) {
        refuse_file(path, _("la mémoire a manqué pour lire ce fichier."));
    }
}

}  // namespace clavora
