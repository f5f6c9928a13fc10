// Pulling the signed-in learner's history from the server into a regular
// progress file, so that every page reads it as it reads the home file.

#include "core/database.h"
#include "core/database_migration.h"
#include "core/key_stats_store.h"
#include "core/school/outbox.h"
#include "core/school/pg_connection.h"
#include "core/school/school_sync.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace clavora::school {

namespace {

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// Writes a null value as NULL, so that a missing lesson file or layout does not become an empty
// text. Parameters count from 1, unlike the columns of a QSqlQuery.
void bind_text(SQLite::Statement& st, int index, const QVariant& v)
{
    if (v.isNull())
        st.bind(index);
    else
        st.bind(index, utf8(v.toString()));
}

// A session of the outbox that the server does not have yet, with its
// progress, as Database::save_session writes it.
void add_outbox_entry(SQLite::Database& db, const OutboxEntry& e)
{
    const SessionValues& v = e.values;
    SQLite::Statement insert(db,
                             "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                             "errors, duration_seconds, chars_typed, keyboard_layout, error_mode) "
                             "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, utf8(e.date));
    insert.bind(2, utf8(v.lesson_name));
    // In Qt 6 a QVariant holding a null QString is not null itself, so the null case is spelled
    // out; without it, bind_text would write an empty text.
    bind_text(insert, 3, v.lesson_file.isNull() ? QVariant() : QVariant(v.lesson_file));
    insert.bind(4, v.cpm);
    insert.bind(5, v.wpm);
    insert.bind(6, v.accuracy);
    insert.bind(7, v.errors);
    insert.bind(8, v.duration_seconds);
    insert.bind(9, v.chars_typed);
    bind_text(insert, 10, v.keyboard_layout.isNull() ? QVariant() : QVariant(v.keyboard_layout));
    insert.bind(11, utf8(v.error_mode));
    insert.exec();
    // The row id must be taken before any other insert on this connection, as it is what ties the
    // key records to the session.
    write_session_key_data(db, db.getLastInsertRowid(), e.keys);
    // Progress is kept by lesson file, so an attempt without one ends here with its session and
    // key records alone.
    if (v.lesson_file.isNull())
        return;
    // A lesson's first attempt inserts the row; later ones keep the better of each figure and add
    // 1 to the attempts. Stored bests of 180 CPM and 92 % over 4 attempts, met by 170 CPM at 95 %,
    // become 180, 95 and 5. COALESCE is needed because SQLite's two-argument MAX gives NULL when
    // either side is NULL. Dates compare as texts, which works because they begin with the year.
    SQLite::Statement upsert(db,
                             "INSERT INTO lesson_progress "
                             "(user_id, lesson_file, best_cpm, best_accuracy, attempts, last_played, completed) "
                             "VALUES (1, ?, ?, ?, 1, ?, ?) "
                             "ON CONFLICT(user_id, lesson_file) DO UPDATE SET "
                             "best_cpm = MAX(COALESCE(best_cpm, 0), excluded.best_cpm), "
                             "best_accuracy = MAX(COALESCE(best_accuracy, 0), excluded.best_accuracy), "
                             "attempts = COALESCE(attempts, 0) + 1, "
                             "last_played = MAX(COALESCE(last_played, ''), excluded.last_played), "
                             "completed = MAX(COALESCE(completed, 0), excluded.completed)");
    upsert.bind(1, utf8(v.lesson_file));
    upsert.bind(2, v.cpm);
    upsert.bind(3, v.accuracy);
    upsert.bind(4, utf8(e.date));
    // The limit itself counts: 90.0 gives 1 and 89.9 gives 0. Through the MAX above, a lesson once
    // completed stays so after a weaker attempt.
    upsert.bind(5, v.accuracy >= 90.0 ? 1 : 0);
    upsert.exec();
}

// Copies the rows of one key table, session by session id.
void copy_key_rows(PgConnection& pg, SQLite::Database& db, const QHash<QString, qint64>& ids, const QString& select,
                   const char* insert_sql, int columns)
{
    // The query must give the session's UUID first and then its values in the order of the
    // insert's parameters, and `columns` counts them all. With 4, the UUID becomes the row id in
    // parameter 1, and columns 1 to 3 go to parameters 2 to 4.
    QSqlQuery q = pg.exec(select);
    SQLite::Statement insert(db, insert_sql);
    while (q.next()) {
        const auto id = ids.find(q.value(0).toString());
        // No server transaction spans the queries, so a session stored after the sessions were
        // read can have key rows here. They have no session in the file and are passed over.
        if (id == ids.end())
            continue;
        insert.bind(1, static_cast<int64_t>(*id));
        for (int c = 1; c < columns; ++c) {
            const QVariant v = q.value(c);
            // The type the driver returned picks the overload of bind, so texts stay texts,
            // doubles keep their fraction and the rest is written as 64-bit integers.
            if (v.typeId() == QMetaType::QString)
                insert.bind(c + 1, utf8(v.toString()));
            else if (v.typeId() == QMetaType::Double)
                insert.bind(c + 1, v.toDouble());
            else
                insert.bind(c + 1, static_cast<int64_t>(v.toLongLong()));
        }
        insert.exec();
        // The statement is used again for the next row, and SQLite takes new values only after a
        // reset.
        insert.reset();
    }
}

}  // namespace

// Builds a complete progress file beside the current one and puts it in place at the end, so a
// pull that fails midway leaves the old file as it was. The order matters: the server's sessions
// come first, because the key rows need their new ids, and the outbox comes last, because its
// entries add to the lesson progress already copied. Standard exceptions raised during the work
// come back as text in result.error.
PullResult pull_history(const ServerConfig& server, const Credentials& credentials, const Outbox& outbox,
                        const QString& data_dir, const QString& learner_name)
{
    PullResult result;
    const QString final_path = QDir(data_dir).filePath(QString::fromLatin1(Database::FILE_NAME));
    // The random part keeps two pulls from writing to the same file. Being in the same folder as
    // the final file, it can be renamed without a copy between file systems.
    const QString part_path =
        final_path + QStringLiteral(".pull-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    try {
        QDir().mkpath(data_dir);
        // Connecting comes before the part file is created, so a refused sign-in ends the pull
        // before any data is written.
        PgConnection pg(server.options_text(), credentials.login, credentials.password);
        {
            // The block around this connection ends before the rename, so the statements and the
            // file are closed by then.
            SQLite::Database db(part_path.toUtf8().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // The statements below count on the tables and on a user with id 1, so this must run
            // first.
            migrate_database(db, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            // One transaction for the whole copy spares a commit for every row, and nothing is
            // kept unless the end is reached.
            SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
            SQLite::Statement name(db, "UPDATE users SET name = ? WHERE id = 1");
            // The login stands in when no name is given, so the file's user is never left without
            // one.
            name.bind(1, utf8(learner_name.isEmpty() ? credentials.login : learner_name));
            name.exec();

            // The server's sessions, oldest first: their row ids give the order.
            QHash<QString, qint64> ids;
            // The UUID is asked for as text to match the form of the outbox entries. As second
            // sort key it settles equal times, so repeated pulls number the sessions alike.
            QSqlQuery s = pg.exec(QStringLiteral(
                "SELECT uuid::text, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, duration_seconds, "
                "chars_typed, keyboard_layout, error_mode FROM clavora.sessions WHERE login = current_user "
                "ORDER BY typed_at, uuid"));
            SQLite::Statement insert(db,
                                     "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, "
                                     "accuracy, errors, duration_seconds, chars_typed, keyboard_layout, error_mode) "
                                     "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            while (s.next()) {
                // Column 0, the UUID, has no place in the file, so from here on column and
                // parameter numbers agree.
                bind_text(insert, 1, s.value(1));
                bind_text(insert, 2, s.value(2));
                bind_text(insert, 3, s.value(3));
                insert.bind(4, s.value(4).toInt());
                insert.bind(5, s.value(5).toInt());
                insert.bind(6, s.value(6).toDouble());
                insert.bind(7, s.value(7).toInt());
                insert.bind(8, s.value(8).toDouble());
                insert.bind(9, s.value(9).toInt());
                bind_text(insert, 10, s.value(10));
                bind_text(insert, 11, s.value(11));
                insert.exec();
                insert.reset();
                // Taken right after the insert, before the next one changes it. This map is the
                // only link between a server UUID and a local row, used for the key rows and for
                // the outbox check.
                ids.insert(s.value(0).toString(), db.getLastInsertRowid());
            }
            copy_key_rows(pg, db, ids,
                          QStringLiteral("SELECT session_uuid::text, ch, presses, errors, interval_count, "
                                         "interval_sum_ms, median_ms FROM clavora.session_keys "
                                         "WHERE login = current_user"),
                          "INSERT INTO session_keys (session_id, ch, presses, errors, interval_count, "
                          "interval_sum_ms, median_ms) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          7);
            copy_key_rows(pg, db, ids,
                          QStringLiteral("SELECT session_uuid::text, expected, typed, count "
                                         "FROM clavora.session_key_errors WHERE login = current_user"),
                          "INSERT INTO session_key_errors (session_id, expected, typed, count) VALUES (?, ?, ?, ?)",
                          4);
            copy_key_rows(pg, db, ids,
                          QStringLiteral("SELECT session_uuid::text, pair, count, sum_ms "
                                         "FROM clavora.session_bigrams WHERE login = current_user"),
                          "INSERT INTO session_bigrams (session_id, pair, count, sum_ms) VALUES (?, ?, ?, ?)", 4);
            copy_key_rows(pg, db, ids,
                          QStringLiteral("SELECT session_uuid::text, consistency_cv, interval_mean_ms "
                                         "FROM clavora.session_rhythm WHERE login = current_user"),
                          "INSERT INTO session_rhythm (session_id, consistency_cv, interval_mean_ms) VALUES (?, ?, ?)",
                          3);

            // Copied as the server holds it, not worked out again from the sessions. It must come
            // before the outbox entries: their upsert can build on a row that exists, while this
            // plain INSERT would clash with one.
            QSqlQuery p = pg.exec(QStringLiteral(
                "SELECT lesson_file, best_cpm, best_accuracy, attempts, last_played, completed "
                "FROM clavora.lesson_progress WHERE login = current_user"));
            SQLite::Statement progress(db,
                                       "INSERT INTO lesson_progress (user_id, lesson_file, best_cpm, best_accuracy, "
                                       "attempts, last_played, completed) VALUES (1, ?, ?, ?, ?, ?, ?)");
            while (p.next()) {
                bind_text(progress, 1, p.value(0));
                progress.bind(2, p.value(1).toInt());
                progress.bind(3, p.value(2).toDouble());
                progress.bind(4, p.value(3).toInt());
                bind_text(progress, 5, p.value(4));
                progress.bind(6, p.value(5).toInt());
                progress.exec();
                progress.reset();
            }

            QSqlQuery a = pg.exec(QStringLiteral(
                "SELECT letters, target_cpm, capitals, punctuation, digits FROM clavora.adaptive_progress "
                "WHERE login = current_user"));
            if (a.next()) {
                SQLite::Statement adaptive(db,
                                           "INSERT INTO adaptive_progress (user_id, letters, target_cpm, capitals, "
                                           "punctuation, digits) VALUES (1, ?, ?, ?, ?, ?)");
                bind_text(adaptive, 1, a.value(0));
                // Column 0 went to parameter 1, so columns 1 to 4 go to parameters 2 to 5; toInt
                // turns a true or false into 1 or 0.
                for (int c = 1; c < 5; ++c)
                    adaptive.bind(c + 1, a.value(c).toInt());
                adaptive.exec();
            }
            QSqlQuery k = pg.exec(QStringLiteral("SELECT ch, presses, errors, timed, sum_ms FROM clavora.adaptive_keys "
                                                 "WHERE login = current_user"));
            SQLite::Statement keys(db,
                                   "INSERT INTO adaptive_keys (user_id, ch, presses, errors, timed, sum_ms) "
                                   "VALUES (1, ?, ?, ?, ?, ?)");
            while (k.next()) {
                bind_text(keys, 1, k.value(0));
                // Counts and sum are bound alike as doubles; in a column declared INTEGER, SQLite
                // stores 12.0 as 12.
                for (int c = 1; c < 5; ++c)
                    keys.bind(c + 1, k.value(c).toDouble());
                keys.exec();
                keys.reset();
            }

            // What this machine typed and has not sent yet.
            int pending = 0;
            // Added after the server's sessions, so these attempts get the highest row ids and
            // follow them in the file's order.
            for (const OutboxEntry& e : outbox.all(credentials.login)) {
                // An entry can be on the server and still in the outbox, when it was sent but not
                // yet removed. Adding it would show the session twice and count one attempt too
                // many.
                if (ids.contains(e.uuid))
                    continue;
                add_outbox_entry(db, e);
                ++pending;
            }
            tx.commit();
            // With 120 sessions on the server and 3 entries in the outbox, 1 of them already among
            // the 120, the result is 122.
            result.sessions = int(ids.size()) + pending;
        }
        // On POSIX systems rename replaces an existing file in one step, so a reader opening that
        // path finds the old file or the new one, never half of one.
        if (std::rename(QFile::encodeName(part_path).constData(), QFile::encodeName(final_path).constData()) != 0)
            throw std::runtime_error("cannot replace " + utf8(final_path));
        result.ok = true;
    } catch (const std::exception& e) {
        // Whatever failed, the rename included, the part file is removed so that repeated failures
        // do not fill the folder.
        QFile::remove(part_path);
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace clavora::school
