// The class figures a teacher reads over its own connection, computed from
// sessions at known times; the tasks of the week and who met them; and the
// plan of every statement the class page sends (an index each time).

#include "class_samples.h"
#include "core/school/class_overview.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

// Builds an unsaved task for class 5A. The id keeps its default until the caller stores what
// add_class_task returns. The targets of 145 CPM and 95 % sit just under Ann's lesson 3 session of
// this week (150 CPM at 97 %), so lowering that session or raising a target flips the expected
// mark.
ClassTask lesson_3_task(const QDate& week)
{
    ClassTask t;
    t.class_name = QStringLiteral("5A");
    t.lesson_file = QStringLiteral("lecon_3.txt");
    t.lesson_name = QStringLiteral("Leçon 3");
    t.target_cpm = 145;
    t.target_accuracy = 95;
    t.week_start = week;
    return t;
}

// Writes tasks and reads the figures on the teacher's own connection, never as superuser, so the
// numbers also depend on what that login may see. The superuser is used only inside two_classes to
// plant the sessions.
TEST(ClassOverview, FiguresOfEachLearnerOfTheClassFromTheirSessions)
{
    TestDatabase db;
    const TwoClasses c = two_classes(db);
    PgConnection pg(db.config().options_text(), c.teacher, c.teacher_password);
    EXPECT_EQ(teacher_classes(pg), std::vector<QString>{QStringLiteral("5A")});

    const QDateTime now = class_now();
    const QDate monday(2026, 3, 9);
    // A Wednesday, the Monday itself and the following Sunday must all give Monday the 9th: the
    // week runs Monday to Sunday, and a Monday does not fall back to the week before.
    EXPECT_EQ(week_start_of(now.date()), monday);
    EXPECT_EQ(week_start_of(monday), monday);
    EXPECT_EQ(week_start_of(QDate(2026, 3, 15)), monday);  // the Sunday

    ClassTask task = lesson_3_task(monday);
    task.id = add_class_task(pg, task);
    // Lesson 4 is typed by nobody in the samples, so this task stays unmet for everyone and shows
    // that marks are kept per task.
    ClassTask other = lesson_3_task(monday);
    other.lesson_file = QStringLiteral("lecon_4.txt");
    other.lesson_name = QStringLiteral("Leçon 4");
    other.id = add_class_task(pg, other);
    // Same lesson and targets, but set for the week before. It must not appear among the two tasks
    // read below, nor in the count at the end.
    ClassTask last_week = lesson_3_task(monday.addDays(-7));
    add_class_task(pg, last_week);

    const ClassOverview o = read_class(pg, QStringLiteral("5A"), now);
    ASSERT_EQ(o.tasks.size(), 2u);
    EXPECT_EQ(o.tasks[0].id, task.id);
    EXPECT_EQ(o.tasks[0].lesson_name, QStringLiteral("Leçon 3"));
    EXPECT_EQ(o.tasks[0].target_cpm, 145);
    EXPECT_EQ(o.tasks[1].id, other.id);

    // The size is asserted before the references are taken, since indexing a shorter vector would
    // be undefined. The names checked next fix the order that the rest of the test relies on.
    ASSERT_EQ(o.learners.size(), 3u);
    const ClassLearner& ann = o.learners[0];
    const ClassLearner& bob = o.learners[1];
    const ClassLearner& carl = o.learners[2];
    EXPECT_EQ(ann.name, QStringLiteral("Ann"));
    EXPECT_EQ(bob.name, QStringLiteral("Bob"));
    EXPECT_EQ(carl.name, QStringLiteral("Carl"));

    EXPECT_EQ(ann.sessions, 10);
    EXPECT_DOUBLE_EQ(ann.total_seconds, 600);
    // Only the sessions of Tuesday and Wednesday fall in this week, 60 seconds each. The one four
    // days ago was typed on Saturday the 7th, before the Monday.
    EXPECT_DOUBLE_EQ(ann.week_seconds, 120);
    ASSERT_TRUE(ann.last_session);
    EXPECT_EQ(*ann.last_session, now.addSecs(-3600));
    // The mean of the five newest sessions: (140 + 140 + 160 + 150 + 160) / 5 = 150. The five
    // older ones at 100 CPM are left out of it but make the trend rise.
    EXPECT_DOUBLE_EQ(ann.cpm, 150);
    EXPECT_DOUBLE_EQ(ann.wpm, 30);
    // Four sessions at 97 and the adaptive one at 96: (4 x 97 + 96) / 5 = 96.8.
    EXPECT_NEAR(ann.accuracy, 96.8, 1e-9);
    EXPECT_EQ(ann.trend, 1);
    // Ann's newest session is adaptive training without a lesson file, yet the lesson shown is
    // still the last real one.
    EXPECT_EQ(ann.lesson, QStringLiteral("Leçon 3"));
    // The last letter of the stored progress "enis".
    EXPECT_EQ(ann.adaptive_letter, QStringLiteral("s"));
    // Worst first: q has 5 errors in 10 presses, z 3 and k 1. The key a has no errors, and m is
    // left out with only 3 presses although all of them were wrong.
    EXPECT_EQ(ann.weak_keys, (std::vector<char32_t>{U'q', U'z', U'k'}));
    EXPECT_FALSE(ann.idle(now));
    EXPECT_EQ(ann.tasks_met, (std::vector<bool>{true, false}));

    // Never practised.
    EXPECT_EQ(bob.sessions, 0);
    EXPECT_FALSE(bob.last_session);
    EXPECT_EQ(bob.cpm, 0);
    EXPECT_EQ(bob.trend, 0);
    EXPECT_TRUE(bob.weak_keys.empty());
    EXPECT_TRUE(bob.idle(now));
    EXPECT_EQ(bob.tasks_met, (std::vector<bool>{false, false}));

    // Fast enough, but before the week: the task is not met, and a week
    // without practice stands out.
    EXPECT_EQ(carl.sessions, 1);
    EXPECT_DOUBLE_EQ(carl.week_seconds, 0);
    EXPECT_EQ(carl.trend, 0);
    EXPECT_TRUE(carl.idle(now));
    // Seen four days earlier, Carl's session is six days old rather than ten, which is not yet
    // idle.
    EXPECT_FALSE(carl.idle(now.addDays(-4)));
    EXPECT_EQ(carl.tasks_met, (std::vector<bool>{false, false}));

    // The other class, asked for by name, shows nobody and no task.
    const ClassOverview b = read_class(pg, QStringLiteral("5B"), now);
    EXPECT_TRUE(b.learners.empty());
    EXPECT_TRUE(b.tasks.empty());

    // A task removed is gone from the week; one of another class is not removed.
    EXPECT_TRUE(remove_class_task(pg, QStringLiteral("5A"), other.id));
    // The second removal finds nothing left to delete and reports it by returning false.
    EXPECT_FALSE(remove_class_task(pg, QStringLiteral("5A"), other.id));
    EXPECT_EQ(class_tasks(pg, QStringLiteral("5A"), monday).size(), 1u);
}

TEST(ClassOverview, ALearnerSeesTheWeeksTasksOfTheirClassWithTheirMark)
{
    TestDatabase db;
    const TwoClasses c = two_classes(db);
    const QDate monday(2026, 3, 9);
    {
        PgConnection teacher(db.config().options_text(), c.teacher, c.teacher_password);
        add_class_task(teacher, lesson_3_task(monday));
        add_class_task(teacher, lesson_3_task(monday.addDays(-7)));
    }
    // Dan of 5B typed lesson 3 fast this week: 5A's task is not his.
    const struct {
        QString login;
        QString password;
        std::size_t tasks;
        // Compared only where a task is expected, so the value in Dan's row is never read.
        bool met;
    } cases[] = {
        {c.ann, QStringLiteral("ann-password"), 1, true},
        {c.carl, QStringLiteral("carl-password"), 1, false},
        {c.dan, QStringLiteral("dan-password"), 0, false},
    };
    for (const auto& k : cases) {
        PgConnection pg(db.config().options_text(), k.login, k.password);
        const std::vector<LearnerTask> tasks = learner_tasks(pg, class_now());
        ASSERT_EQ(tasks.size(), k.tasks) << k.login.toStdString();
        if (k.tasks > 0) {
            EXPECT_EQ(tasks[0].task.lesson_file, QStringLiteral("lecon_3.txt"));
            EXPECT_EQ(tasks[0].task.week_start, monday);
            EXPECT_EQ(tasks[0].met, k.met) << k.login.toStdString();
        }
        // A learner sets no task.
        EXPECT_THROW(add_class_task(pg, lesson_3_task(monday)), PgError) << k.login.toStdString();
    }
}

// Puts sample values into each statement and reads its plan through EXPLAIN, so the statements are
// planned but not run. A statement added to class_statements() needs its values here too, or the
// test stops at the size check.
TEST(ClassOverview, EveryStatementOfTheClassPageReadsThroughIndexes)
{
    TestDatabase db;
    const TwoClasses c = two_classes(db);
    {
        auto su = db.su();
        // Gives the planner fresh statistics on the rows just inserted.
        su->exec(QStringLiteral("ANALYZE"));
    }
    // Values for the statements' placeholders, in order, by statement.
    const QHash<QString, QStringList> values = {
        {QStringLiteral("classes"), {}},
        {QStringLiteral("tasks"), {QStringLiteral("'5A'"), QStringLiteral("'2026-03-09'")}},
        {QStringLiteral("learners"),
         {QStringLiteral("'2026-03-09T00:00:00Z'"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"),
          QStringLiteral("'5A'")}},
        {QStringLiteral("keys"), {QStringLiteral("50"), QStringLiteral("'5A'")}},
        {QStringLiteral("met"),
         {QStringLiteral("'5A'"), QStringLiteral("'2026-03-09'"), QStringLiteral("'2026-03-09T00:00:00Z'")}},
        {QStringLiteral("learner tasks"), {QStringLiteral("'2026-03-09T00:00:00Z'"), QStringLiteral("'2026-03-09'")}},
    };
    PgConnection teacher(db.config().options_text(), c.teacher, c.teacher_password);
    PgConnection learner(db.config().options_text(), c.ann, QStringLiteral("ann-password"));
    const std::vector<ClassStatement> statements = class_statements();
    ASSERT_EQ(statements.size(), std::size_t(values.size()));
    for (const ClassStatement& s : statements) {
        const QString what = QString::fromLatin1(s.what);
        ASSERT_TRUE(values.contains(what)) << s.what;
        // Each statement is planned under the kind of login that sends it, because row-level
        // security adds conditions that depend on the connected role.
        PgConnection& pg = what == u"learner tasks" ? learner : teacher;
        // A sequential scan only where no index can serve.
        pg.exec(QStringLiteral("SET enable_seqscan = off"));
        QString sql = s.sql;
        for (const QString& v : values[what]) {
            // The leftmost remaining placeholder is always the next one, because none of the
            // values contains a question mark itself.
            const qsizetype at = sql.indexOf(u'?');
            ASSERT_GE(at, 0) << s.what << ": fewer placeholders than values";
            sql.replace(at, 1, v);
        }
        ASSERT_EQ(sql.indexOf(u'?'), -1) << s.what << ": more placeholders than values";
        QSqlQuery plan = pg.exec(QStringLiteral("EXPLAIN ") + sql);
        QString lines;
        while (plan.next())
            lines += plan.value(0).toString() + u'\n';
        EXPECT_FALSE(lines.contains(QStringLiteral("Seq Scan"))) << s.what << "\n" << lines.toStdString();
        // Also matches the "Bitmap Index Scan" lines of a plan. Together with the check above, a
        // plan that reads no table at all would not pass either.
        EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral("Index (Only )?Scan"))))
            << s.what << "\n" << lines.toStdString();
    }
}

}  // namespace
}  // namespace clavora::school::test
