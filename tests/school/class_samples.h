#pragma once
// Two classes on a test database with sessions at chosen times, and a
// teacher of the first: what the class figures are computed from.
//
//   5A: Ann   ten sessions (five older at 100 CPM, five newer averaging 150
//             CPM, two of them this week, the newest typed in the adaptive
//             training), key records with three weak keys; lesson 3 met this
//             week at 160 CPM and 97 %
//       Bob   never practised
//       Carl  one session of lesson 3, fast but ten days ago: idle, task not met
//   5B: Dan   one session this week (a learner of another class)

#include "pg_test_server.h"

#include <QDateTime>
#include <QString>

namespace clavora::school::test {

// A Wednesday noon, local time: the week began on Monday the 9th.
inline QDateTime class_now()
{
    return QDateTime(QDate(2026, 3, 11), QTime(12, 0));
}

// Adds a session typed at `at` (superuser); returns its UUID.
inline QString add_session(PgConnection& su, const QString& login, const QDateTime& at, int cpm, double accuracy,
                           double seconds, const QString& lesson_file = QStringLiteral("lecon_1.txt"),
                           const QString& lesson_name = QStringLiteral("Leçon 1"))
{
    return su
        .value(QStringLiteral("INSERT INTO clavora.sessions (login, uuid, typed_at, date, lesson_name, lesson_file, "
                              "cpm, wpm, accuracy, errors, duration_seconds, chars_typed) VALUES (?, "
                              "gen_random_uuid(), ?::timestamptz, ?, ?, ?, ?, ?, ?, 0, ?, 100) RETURNING uuid::text"),
               {login, at.toUTC().toString(Qt::ISODateWithMs), at.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                lesson_name, lesson_file.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(lesson_file),
                cpm, cpm / 5, accuracy, seconds})
        .toString();
}

inline void add_key(PgConnection& su, const QString& login, const QString& uuid, const QString& ch, int presses,
                    int errors)
{
    su.exec(QStringLiteral("INSERT INTO clavora.session_keys (login, session_uuid, ch, presses, errors, "
                           "interval_count, interval_sum_ms, median_ms) VALUES (?, ?::uuid, ?, ?, ?, ?, ?, 200)"),
            {login, uuid, ch, presses, errors, presses, presses * 200.0});
}

struct TwoClasses {
    QString ann, bob, carl, dan, teacher, teacher_password;
};

// Adds a teacher of `class_name` through clavora-admin; returns the password printed.
inline QString add_teacher(const TestDatabase& db, const QString& login, const QString& class_name)
{
    QString out;
    QString err;
    if (db.admin({QStringLiteral("teachers"), QStringLiteral("add"), login, QStringLiteral("--class"), class_name},
                 &out, &err) != 0)
        throw std::runtime_error("teachers add: " + err.toStdString());
    return out.trimmed().section(u',', 1);
}

inline TwoClasses two_classes(const TestDatabase& db)
{
    TwoClasses c;
    db.add_class(QStringLiteral("5A"));
    db.add_class(QStringLiteral("5B"));
    db.add_learner(QStringLiteral("ann"), QStringLiteral("ann-password"), QStringLiteral("5A"), QStringLiteral("Ann"));
    db.add_learner(QStringLiteral("bob"), QStringLiteral("bob-password"), QStringLiteral("5A"), QStringLiteral("Bob"));
    db.add_learner(QStringLiteral("carl"), QStringLiteral("carl-password"), QStringLiteral("5A"),
                   QStringLiteral("Carl"));
    db.add_learner(QStringLiteral("dan"), QStringLiteral("dan-password"), QStringLiteral("5B"), QStringLiteral("Dan"));
    c.ann = db.login(QStringLiteral("ann"));
    c.bob = db.login(QStringLiteral("bob"));
    c.carl = db.login(QStringLiteral("carl"));
    c.dan = db.login(QStringLiteral("dan"));
    c.teacher = db.login(QStringLiteral("teacher"));
    c.teacher_password = add_teacher(db, c.teacher, QStringLiteral("5A"));

    auto su = db.su();
    const QDateTime now = class_now();
    for (int i = 0; i < 5; ++i)
        add_session(*su, c.ann, now.addDays(-20 + i), 100, 90, 60);
    const int newer_cpm[] = {140, 140, 160, 150, 160};
    const int newer_days[] = {-6, -5, -4, -1, 0};
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        const QString uuid =
            add_session(*su, c.ann, now.addDays(newer_days[i]).addSecs(-3600), newer_cpm[i], last ? 96 : 97, 60,
                        last ? QString() : QStringLiteral("lecon_3.txt"),
                        last ? QStringLiteral("Entraînement adaptatif") : QStringLiteral("Leçon 3"));
        if (i == 3) {
            add_key(*su, c.ann, uuid, QStringLiteral("q"), 10, 5);
            add_key(*su, c.ann, uuid, QStringLiteral("z"), 10, 3);
            add_key(*su, c.ann, uuid, QStringLiteral("k"), 10, 1);
            add_key(*su, c.ann, uuid, QStringLiteral("a"), 10, 0);
            add_key(*su, c.ann, uuid, QStringLiteral("m"), 3, 3);  // too few presses to judge
        }
    }
    add_session(*su, c.carl, now.addDays(-10), 200, 99, 90, QStringLiteral("lecon_3.txt"), QStringLiteral("Leçon 3"));
    add_session(*su, c.dan, now.addSecs(-600), 300, 99, 30, QStringLiteral("lecon_3.txt"), QStringLiteral("Leçon 3"));
    su->exec(QStringLiteral("INSERT INTO clavora.adaptive_progress (login, letters, target_cpm) VALUES (?, 'enis', 150)"),
             {c.ann});
    return c;
}

}  // namespace clavora::school::test
