/*
 * Asks the school's server for a class's figures and joins the results in memory. read_class
 * fetches the tasks first, then one row per learner, then the key records and the tasks met;
 * hashes from login and task id to positions tie the later results to the rows already built. The
 * week's start is worked out on this side in local time and sent along, so tasks and sessions are
 * cut at the same Monday. Placeholders are positional, so each value list must follow the order of
 * the '?' in its statement.
 */
#include "core/school/class_overview.h"

#include "core/key_stats_store.h"
#include "core/school/pg_connection.h"

#include <QHash>

namespace clavora::school {

namespace {

// Timestamps and dates go to the server as text with a cast: the same
// instant whatever the driver makes of a QDateTime.
QString instant(const QDateTime& t)
{
    // In UTC the text ends in Z, so the server's time zone setting cannot shift it: a Monday
    // midnight at UTC+2 goes out as Sunday 22:00.
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QString day_text(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// The week's Monday at midnight, local time.
QDateTime week_begin(const QDateTime& now)
{
    return QDateTime(week_start_of(now.toLocalTime().date()), QTime(0, 0));
}

// Reads columns 0 to 6 in the order of TASK_COLUMNS, so the two must change together. The week's
// start arrives as ISO text because the query casts it.
ClassTask task_of(const QSqlQuery& q)
{
    ClassTask t;
    t.id = q.value(0).toString();
    t.class_name = q.value(1).toString();
    t.lesson_file = q.value(2).toString();
    t.lesson_name = q.value(3).toString();
    t.target_cpm = q.value(4).toInt();
    t.target_accuracy = q.value(5).toDouble();
    t.week_start = QDate::fromString(q.value(6).toString(), Qt::ISODate);
    return t;
}

constexpr const char* TASK_COLUMNS =
    "t.id::text, t.class_name, t.lesson_file, t.lesson_name, t.target_cpm, t.target_accuracy, t.week_start::text";

// A session that meets task t, of the learner in m.login, since the week's start (?).
constexpr const char* MET =
    "EXISTS (SELECT FROM clavora.sessions s WHERE s.login = m.login AND s.lesson_file = t.lesson_file "
    "AND s.typed_at >= ?::timestamptz AND s.cpm >= t.target_cpm AND s.accuracy >= t.target_accuracy)";

// One row per learner of the class: counts and times over every session,
// averages over the newest RECENT and the RECENT before them, the newest
// lesson typed from a file and the adaptive letters. Each lateral part reads
// the learner's sessions through the (login, typed_at) indexes.
constexpr const char* LEARNER_ROWS = R"SQL(
SELECT l.login, l.name, t.n, t.total, t.week, t.last_at, r.n, r.cpm, r.wpm, r.acc, p.n, p.cpm,
       (SELECT s.lesson_name FROM clavora.sessions s WHERE s.login = m.login AND s.lesson_file IS NOT NULL
        ORDER BY s.typed_at DESC LIMIT 1),
       a.letters
FROM clavora.class_members m
JOIN clavora.learners l ON l.login = m.login
CROSS JOIN LATERAL (SELECT count(*) AS n, coalesce(sum(s.duration_seconds), 0) AS total,
                           coalesce(sum(s.duration_seconds) FILTER (WHERE s.typed_at >= ?::timestamptz), 0) AS week,
                           max(s.typed_at) AS last_at
                    FROM clavora.sessions s WHERE s.login = m.login) t
CROSS JOIN LATERAL (SELECT count(*) AS n, avg(x.cpm) AS cpm, avg(x.wpm) AS wpm, avg(x.accuracy) AS acc
                    FROM (SELECT s.cpm, s.wpm, s.accuracy FROM clavora.sessions s WHERE s.login = m.login
                          ORDER BY s.typed_at DESC LIMIT ?) x) r
CROSS JOIN LATERAL (SELECT count(*) AS n, avg(x.cpm) AS cpm
                    FROM (SELECT s.cpm FROM clavora.sessions s WHERE s.login = m.login
                          ORDER BY s.typed_at DESC OFFSET ? LIMIT ?) x) p
LEFT JOIN clavora.adaptive_progress a ON a.login = m.login
WHERE m.class_name = ?
ORDER BY l.name, l.login
)SQL";

// The key records of each learner's newest KEY_SESSIONS sessions, by key.
constexpr const char* LEARNER_KEYS = R"SQL(
SELECT m.login, k.ch, sum(k.presses), sum(k.errors), sum(k.interval_count), sum(k.interval_sum_ms)
FROM clavora.class_members m
CROSS JOIN LATERAL (SELECT s.uuid FROM clavora.sessions s WHERE s.login = m.login
                    ORDER BY s.typed_at DESC LIMIT ?) s
JOIN clavora.session_keys k ON k.login = m.login AND k.session_uuid = s.uuid
WHERE m.class_name = ?
GROUP BY m.login, k.ch
)SQL";

QString tasks_sql()
{
    return QStringLiteral("SELECT %1 FROM clavora.class_tasks t WHERE t.class_name = ? "
                          "AND t.week_start = ?::date ORDER BY t.created, t.id")
        .arg(QLatin1String(TASK_COLUMNS));
}

// Gives a row only for a learner and task that match, so a missing pair means not met. MET comes
// last, so its week-start instant is bound after the class and the date.
QString met_sql()
{
    return QStringLiteral("SELECT m.login, t.id::text FROM clavora.class_members m "
                          "JOIN clavora.class_tasks t ON t.class_name = m.class_name "
                          "WHERE m.class_name = ? AND t.week_start = ?::date AND %1")
        .arg(QLatin1String(MET));
}

// MET stands in the select list here, so its instant is bound before the week's date, the reverse
// of met_sql. The membership join on current_user gives MET its m.login and limits the tasks to
// the learner's own classes.
QString learner_tasks_sql()
{
    return QStringLiteral("SELECT %1, %2 FROM clavora.class_tasks t "
                          "JOIN clavora.class_members m ON m.class_name = t.class_name AND m.login = current_user "
                          "WHERE t.week_start = ?::date ORDER BY t.class_name, t.created, t.id")
        .arg(QLatin1String(TASK_COLUMNS), QLatin1String(MET));
}

QString classes_sql()
{
    return QStringLiteral("SELECT class_name FROM clavora.class_teachers WHERE login = current_user "
                          "ORDER BY class_name");
}

// The overall mean is weighted by the number of timed intervals: 100 at 200 ms and 300 at 400 ms
// give 140000 / 400 = 350 ms, not 300. It is set before the ranking, which gets the summary whole;
// without intervals it is 0.
std::vector<char32_t> weak_keys_of(KeySummary& summary, double sum_ms, int timed)
{
    summary.mean_ms = timed > 0 ? sum_ms / timed : 0;
    std::vector<char32_t> out;
    for (const WeakKey& w : weakest_keys(summary, ClassLearner::WEAK_KEYS))
        out.push_back(w.figures.ch);
    return out;
}

}  // namespace

// A learner without any session counts as idle. Otherwise the gap must exceed 7 full days, so
// 604800 seconds exactly is not idle yet.
bool ClassLearner::idle(const QDateTime& now) const
{
    return !last_session || last_session->secsTo(now) > qint64(IDLE_DAYS) * 24 * 3600;
}

// Qt numbers Monday 1 to Sunday 7: a Monday moves by 0 days, a Wednesday by -2 and a Sunday by -6.
QDate week_start_of(const QDate& day)
{
    return day.addDays(1 - day.dayOfWeek());
}

std::vector<QString> teacher_classes(PgConnection& pg)
{
    QSqlQuery q = pg.exec(classes_sql());
    std::vector<QString> out;
    while (q.next())
        out.push_back(q.value(0).toString());
    return out;
}

std::vector<ClassTask> class_tasks(PgConnection& pg, const QString& class_name, const QDate& week_start)
{
    QSqlQuery q = pg.exec(tasks_sql(), {class_name, day_text(week_start)});
    std::vector<ClassTask> out;
    while (q.next())
        out.push_back(task_of(q));
    return out;
}

// The week's start is stored as given; it has to be a Monday, as from week_start_of, for
// read_class and learner_tasks to find the task, since they compare the date for equality.
QString add_class_task(PgConnection& pg, const ClassTask& task)
{
    return pg
        .value(QStringLiteral("INSERT INTO clavora.class_tasks (class_name, lesson_file, lesson_name, target_cpm, "
                              "target_accuracy, week_start) VALUES (?, ?, ?, ?, ?, ?::date) RETURNING id::text"),
               {task.class_name, task.lesson_file, task.lesson_name, task.target_cpm, task.target_accuracy,
                day_text(task.week_start)})
        .toString();
}

// The class is part of the condition, so an id belonging to another class deletes nothing and
// gives false.
bool remove_class_task(PgConnection& pg, const QString& class_name, const QString& id)
{
    QSqlQuery q = pg.exec(QStringLiteral("DELETE FROM clavora.class_tasks WHERE class_name = ? AND id = ?::uuid"),
                          {class_name, id});
    return q.numRowsAffected() > 0;
}

ClassOverview read_class(PgConnection& pg, const QString& class_name, const QDateTime& now)
{
    ClassOverview o;
    o.class_name = class_name;
    const QDateTime begin = week_begin(now);
    o.tasks = class_tasks(pg, class_name, begin.date());

    // Positions rather than pointers, since o.learners may move its elements as it grows.
    QHash<QString, std::size_t> row_of;
    QSqlQuery q = pg.exec(QString::fromLatin1(LEARNER_ROWS),
                          {instant(begin), ClassLearner::RECENT, ClassLearner::RECENT, ClassLearner::RECENT,
                           class_name});
    while (q.next()) {
        ClassLearner l;
        l.login = q.value(0).toString();
        l.name = q.value(1).toString();
        l.sessions = q.value(2).toInt();
        l.total_seconds = q.value(3).toDouble();
        l.week_seconds = q.value(4).toDouble();
        if (!q.value(5).isNull())
            l.last_session = q.value(5).toDateTime().toLocalTime();
        // Averages over no sessions come back as null, so the zeros of a new ClassLearner are
        // kept.
        if (q.value(6).toInt() > 0) {
            l.cpm = q.value(7).toDouble();
            l.wpm = q.value(8).toDouble();
            l.accuracy = q.value(9).toDouble();
        }
        // The earlier window must be full, which takes ten sessions; with eight it holds three and
        // the trend stays 0. Against an earlier 200 CPM, more than 210 is faster and less than 190
        // slower.
        if (q.value(10).toInt() == ClassLearner::RECENT) {
            const double before = q.value(11).toDouble();
            if (l.cpm > before * 1.05)
                l.trend = 1;
            else if (l.cpm < before * 0.95)
                l.trend = -1;
        }
        l.lesson = q.value(12).toString();
        const QList<uint> letters = q.value(13).toString().toUcs4();
        if (!letters.isEmpty())
            l.adaptive_letter = QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters.back()), 1);
        // Sized from the tasks read above and all false, so the met query only has to set the
        // matches.
        l.tasks_met.assign(o.tasks.size(), false);
        // The current size is the position the learner takes with the push_back below; the login
        // is used before the move may empty it.
        row_of.insert(l.login, o.learners.size());
        o.learners.push_back(std::move(l));
    }

    // The weakest keys, as the learner's statistics page ranks them.
    struct Keys {
        KeySummary summary;
        double sum_ms = 0;
        int timed = 0;
    };
    QHash<QString, Keys> keys;
    QSqlQuery k = pg.exec(QString::fromLatin1(LEARNER_KEYS), {ClassLearner::KEY_SESSIONS, class_name});
    while (k.next()) {
        Keys& of = keys[k.value(0).toString()];
        KeyFigures f;
        f.ch = char_of(k.value(1).toString());
        f.presses = k.value(2).toInt();
        f.errors = k.value(3).toInt();
        f.timed = k.value(4).toInt();
        const double sum_ms = k.value(5).toDouble();
        f.mean_ms = f.timed > 0 ? sum_ms / f.timed : 0;
        // Added before the character check, so a key left out of the list still counts in the
        // learner's mean.
        of.sum_ms += sum_ms;
        of.timed += f.timed;
        if (f.ch != 0)
            of.summary.keys.push_back(f);
    }
    // The learners and keys come from separate statements, so a login found only in the second is
    // skipped. A learner without key records keeps an empty list.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (auto row = row_of.find(it.key()); row != row_of.end())
            o.learners[*row].weak_keys = weak_keys_of(it->summary, it->sum_ms, it->timed);

    if (!o.tasks.empty()) {
        QHash<QString, std::size_t> task_index;
        for (std::size_t i = 0; i < o.tasks.size(); ++i)
            task_index.insert(o.tasks[i].id, i);
        QSqlQuery met = pg.exec(met_sql(), {class_name, day_text(begin.date()), instant(begin)});
        // Both lookups are checked for the same reason: a task or learner added since the earlier
        // reads has no place in the overview.
        while (met.next()) {
            auto row = row_of.find(met.value(0).toString());
            auto task = task_index.find(met.value(1).toString());
            if (row != row_of.end() && task != task_index.end())
                o.learners[*row].tasks_met[*task] = true;
        }
    }
    return o;
}

std::vector<LearnerTask> learner_tasks(PgConnection& pg, const QDateTime& now)
{
    const QDateTime begin = week_begin(now);
    QSqlQuery q = pg.exec(learner_tasks_sql(), {instant(begin), day_text(begin.date())});
    std::vector<LearnerTask> out;
    // Column 7 is the MET result, right after the seven task columns.
    while (q.next())
        out.push_back({task_of(q), q.value(7).toBool()});
    return out;
}

std::vector<ClassStatement> class_statements()
{
    return {{"classes", classes_sql()},
            {"tasks", tasks_sql()},
            {"learners", QString::fromLatin1(LEARNER_ROWS)},
            {"keys", QString::fromLatin1(LEARNER_KEYS)},
            {"met", met_sql()},
            {"learner tasks", learner_tasks_sql()}};
}

}  // namespace clavora::school
