#pragma once
// What a teacher reads of a class on the school's server, over the teacher's
// own connection (the server's row-level security keeps it to the teacher's
// classes): one row of figures per learner, and the class's tasks of the
// week with who met them. Learners read their own tasks the same way.
//
//   PgConnection pg(server.options_text(), teacher.login, teacher.password);
//   for (const QString& c : teacher_classes(pg)) ...
//   ClassOverview o = read_class(pg, "5A", QDateTime::currentDateTime());

#include "core/school/school_sync.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace clavora::school {

class PgConnection;

// A teacher signed in: where the server is and who they are, kept in memory
// for the class page's connection (never written anywhere).
struct TeacherAccess {
    ServerConfig server;
    Credentials credentials;
};

// A lesson of a course set as a class's work for a week, met by a session of
// that lesson typed in the week at the target speed and accuracy or better.
struct ClassTask {
    QString id;  // made by the server
    QString class_name;
    QString lesson_file;
    QString lesson_name;
    int target_cpm = 0;
    double target_accuracy = 0;
    QDate week_start;
};

struct ClassLearner {
    // Sessions averaged for the speed and accuracy, and compared with as many
    // before them for the trend.
    static constexpr int RECENT = 5;
    // Sessions whose key records give the weakest keys (as on the learner's
    // statistics page).
    static constexpr int KEY_SESSIONS = 50;
    static constexpr int WEAK_KEYS = 3;
    // Days without a session after which a learner stands out.
    static constexpr int IDLE_DAYS = 7;

    QString login;
    QString name;
    int sessions = 0;
    double week_seconds = 0;   // since the week's Monday
    double total_seconds = 0;
    std::optional<QDateTime> last_session;
    // Over the last RECENT sessions (0 without sessions).
    double cpm = 0;
    double wpm = 0;
    double accuracy = 0;
    // +1 faster, -1 slower than the RECENT sessions before (by more than
    // 5 %), 0 otherwise or without as many sessions before.
    int trend = 0;
    QString lesson;           // the newest lesson of a file typed, empty when none
    QString adaptive_letter;  // the adaptive training's newest letter, empty when none
    std::vector<char32_t> weak_keys;
    // One per task of the overview, in its order.
    std::vector<bool> tasks_met;

    bool idle(const QDateTime& now) const;
};

struct ClassOverview {
    QString class_name;
    std::vector<ClassTask> tasks;
    // By name.
    std::vector<ClassLearner> learners;
};

// The Monday of `day`'s week.
QDate week_start_of(const QDate& day);

// The classes the connection's teacher teaches, by name.
std::vector<QString> teacher_classes(PgConnection& pg);

// The class's figures at `now`, with the tasks of now's week. Throws PgError.
ClassOverview read_class(PgConnection& pg, const QString& class_name, const QDateTime& now);

// The tasks of `class_name` for the week starting `week_start`, oldest first.
std::vector<ClassTask> class_tasks(PgConnection& pg, const QString& class_name, const QDate& week_start);
// Sets a task (its id is ignored); returns the server's id. Throws PgError
// (NotAllowed for a class the teacher does not teach).
QString add_class_task(PgConnection& pg, const ClassTask& task);
// Removes a task of the teacher's class; false when there was none.
bool remove_class_task(PgConnection& pg, const QString& class_name, const QString& id);

// The tasks of the week of `now` for the connection's learner (from each of
// their classes), with whether the learner met each.
struct LearnerTask {
    ClassTask task;
    bool met = false;
};
std::vector<LearnerTask> learner_tasks(PgConnection& pg, const QDateTime& now);

// Every statement the functions above send, with '?' for its values, so that
// the plans the server makes of them can be looked at.
struct ClassStatement {
    const char* what;
    QString sql;
};
std::vector<ClassStatement> class_statements();

}  // namespace clavora::school
