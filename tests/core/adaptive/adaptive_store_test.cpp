// The adaptive course of each profile in the progress database: kept across
// a reopened file, apart for each profile, gone with the profile's data.

#include "core/adaptive/adaptive_store.h"
#include "core/database.h"
#include "core/practice/key_stats.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace clavora;

namespace {

// Saves courses through the store into a database file in a temporary folder, then loads them into
// newly built courses and compares the two. A course is found by user id plus language and layout,
// and load returns false when there is none. Rows counted over a separate connection show what
// clearing or deleting a user leaves behind. The courses are built on these ten letters, of which
// the first six, esarti, are unlocked from the start.
const std::u32string LETTERS = U"esartilnuo";

AdaptiveCourse trained_course()
{
    AdaptiveCourse course(LETTERS);
    course.set_unlocked(U"esartiln");
    course.set_target_cpm(200);
    course.set_target_accuracy(92);
    course.set_options({.capitals = true, .punctuation = false, .digits = true});
    // These fractions are exact in binary, so the tracks can be compared with == after the round
    // trip. é is not among LETTERS: a key outside the letter order has to keep its track too.
    course.set_track(U'e', {30.5, 1.25, 29, 8700, 280.5, 301, -4.5});
    course.set_track(U'é', {3, 0, 2, 700});
    course.set_text_speeds({150, 162, 171});
    return course;
}

const CourseKey FR_AZERTY{QStringLiteral("fr"), QStringLiteral("AZERTY")};

int adaptive_rows(const Database& db, int user_id)
{
    // This second connection, read-only by default in SQLiteCpp, counts what is really stored. ?1
    // appears four times but is one parameter, so one bind fills it, and a SELECT without FROM
    // gives one row, so one step is enough.
    SQLite::Database c(db.path().toStdString());
    SQLite::Statement q(c,
                        "SELECT (SELECT COUNT(*) FROM adaptive_courses WHERE user_id = ?1) + "
                        "(SELECT COUNT(*) FROM adaptive_course_keys WHERE user_id = ?1) + "
                        "(SELECT COUNT(*) FROM adaptive_progress WHERE user_id = ?1) + "
                        "(SELECT COUNT(*) FROM adaptive_keys WHERE user_id = ?1)");
    q.bind(1, user_id);
    q.executeStep();
    return q.getColumn(0).getInt();
}

class AdaptiveStoreTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so an empty folder. It is removed after the test body has
    // ended, when the databases opened there are already closed.
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(AdaptiveStoreTest, TheCourseSurvivesAReopenedDatabase)
{
    {
        // The block closes this database before the same folder is opened again, so the course has
        // to come back from disk.
        Database db(dir_.path());
        AdaptiveStore(db).save(Database::DEFAULT_USER_ID, FR_AZERTY, trained_course());
    }
    Database db(dir_.path());
    AdaptiveCourse back(LETTERS);
    ASSERT_TRUE(AdaptiveStore(db).load(Database::DEFAULT_USER_ID, FR_AZERTY, back));
    const AdaptiveCourse expected = trained_course();
    EXPECT_EQ(back.unlocked(), expected.unlocked());
    EXPECT_EQ(back.target().cpm, 200);
    EXPECT_EQ(back.target().accuracy_percent, 92);
    EXPECT_EQ(back.options(), expected.options());
    EXPECT_EQ(back.tracks(), expected.tracks());
    EXPECT_EQ(back.text_speeds(), expected.text_speeds());

    // Saving again replaces, it does not add.
    AdaptiveCourse fewer(LETTERS);
    fewer.set_track(U's', {1, 0, 1, 300});
    // Had the first save's keys e and é stayed, three tracks would come back instead of one.
    AdaptiveStore(db).save(Database::DEFAULT_USER_ID, FR_AZERTY, fewer);
    AdaptiveCourse again(LETTERS);
    ASSERT_TRUE(AdaptiveStore(db).load(Database::DEFAULT_USER_ID, FR_AZERTY, again));
    EXPECT_EQ(again.unlocked(), U"esarti");
    EXPECT_EQ(again.tracks().size(), 1u);
}

TEST_F(AdaptiveStoreTest, EachProfileHasItsOwnCourseAndLosesItWithItsData)
{
    Database db(dir_.path());
    const int other = db.create_user(QStringLiteral("Léa"));
    const int third = db.create_user(QStringLiteral("Noé"));
    AdaptiveStore store(db);
    AdaptiveCourse untouched(LETTERS);
    // A failed load leaves the course passed in as it was, at its six starting letters.
    EXPECT_FALSE(store.load(other, FR_AZERTY, untouched));
    EXPECT_EQ(untouched.unlocked(), U"esarti");

    for (const int user : {Database::DEFAULT_USER_ID, other, third})
        store.save(user, FR_AZERTY, trained_course());
    // A course without tracks: saving it over the trained one has to remove the two key rows of
    // this user and leave one progress row.
    AdaptiveCourse small(LETTERS);
    store.save(other, FR_AZERTY, small);
    AdaptiveCourse read(LETTERS);
    ASSERT_TRUE(store.load(Database::DEFAULT_USER_ID, FR_AZERTY, read));
    EXPECT_EQ(read.unlocked(), U"esartiln");

    db.clear_all_of(Database::DEFAULT_USER_ID);
    EXPECT_EQ(adaptive_rows(db, Database::DEFAULT_USER_ID), 0);
    AdaptiveCourse cleared(LETTERS);
    EXPECT_FALSE(store.load(Database::DEFAULT_USER_ID, FR_AZERTY, cleared));
    EXPECT_EQ(adaptive_rows(db, other), 1);  // its progress row, no key

    db.delete_user(third);
    EXPECT_EQ(adaptive_rows(db, third), 0);
    EXPECT_EQ(adaptive_rows(db, other), 1);
}

TEST_F(AdaptiveStoreTest, EachLanguageAndLayoutKeepsItsOwnCourseAndTheEarlierSingleCourseStartsThem)
{
    Database db(dir_.path());
    AdaptiveStore store(db);
    const CourseKey de_qwertz{QStringLiteral("de"), QStringLiteral("QWERTZ")};
    const CourseKey fr_bepo{QStringLiteral("fr"), QStringLiteral("BÉPO")};
    store.save(Database::DEFAULT_USER_ID, FR_AZERTY, trained_course());
    AdaptiveCourse german(LETTERS);
    // The six starting letters stay unlocked, so naming l alone gives esartil.
    german.set_unlocked(U"l");
    store.save(Database::DEFAULT_USER_ID, de_qwertz, german);

    // Switching language or layout locks nothing: each course is as it was left.
    AdaptiveCourse fr(LETTERS), de(LETTERS), bepo(LETTERS);
    ASSERT_TRUE(store.load(Database::DEFAULT_USER_ID, FR_AZERTY, fr));
    ASSERT_TRUE(store.load(Database::DEFAULT_USER_ID, de_qwertz, de));
    EXPECT_EQ(fr.unlocked(), U"esartiln");
    EXPECT_EQ(de.unlocked(), U"esartil");
    EXPECT_FALSE(store.load(Database::DEFAULT_USER_ID, fr_bepo, bepo));

    // A file from before keeps one course per profile: it starts any course
    // not trained yet, and nothing learnt there is lost.
    {
        // Each insert commits by itself, so the open store sees both rows at its next load. The
        // literal user id 1 has to equal DEFAULT_USER_ID.
        SQLite::Database c(db.path().toStdString(), SQLite::OPEN_READWRITE);
        c.exec("INSERT INTO adaptive_progress (user_id, letters, target_cpm, capitals, punctuation, digits) "
               "VALUES (1, 'esartilnu', 150, 1, 0, 0)");
        c.exec("INSERT INTO adaptive_keys (user_id, ch, presses, errors, timed, sum_ms) "
               "VALUES (1, 'u', 20, 1, 18, 6300)");
    }
    AdaptiveCourse earlier(LETTERS);
    ASSERT_TRUE(store.load(Database::DEFAULT_USER_ID, fr_bepo, earlier));
    EXPECT_EQ(earlier.unlocked(), U"esartilnu");
    EXPECT_EQ(earlier.target().cpm, 150);
    EXPECT_TRUE(earlier.options().capitals);
    ASSERT_EQ(earlier.tracks().count(U'u'), 1u);
    // 6300 ms over the 18 timed presses, not over all 20.
    EXPECT_DOUBLE_EQ(earlier.tracks().at(U'u').mean_ms(), 350);
    // A course of its own wins over the earlier one.
    AdaptiveCourse own(LETTERS);
    ASSERT_TRUE(store.load(Database::DEFAULT_USER_ID, FR_AZERTY, own));
    EXPECT_EQ(own.unlocked(), U"esartiln");
}
