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

const std::u32string LETTERS = U"esartilnuo";

AdaptiveCourse trained_course()
{
    AdaptiveCourse course(LETTERS);
    course.set_unlocked(U"esartiln");
    course.set_target_cpm(200);
    course.set_options({.capitals = true, .punctuation = false, .digits = true});
    course.set_track(U'e', {30.5, 1.25, 29, 8700});
    course.set_track(U'é', {3, 0, 2, 700});
    return course;
}

int adaptive_rows(const Database& db, int user_id)
{
    SQLite::Database c(db.path().toStdString());
    SQLite::Statement q(c,
                        "SELECT (SELECT COUNT(*) FROM adaptive_progress WHERE user_id = ?1) + "
                        "(SELECT COUNT(*) FROM adaptive_keys WHERE user_id = ?1)");
    q.bind(1, user_id);
    q.executeStep();
    return q.getColumn(0).getInt();
}

class AdaptiveStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(AdaptiveStoreTest, TheCourseSurvivesAReopenedDatabase)
{
    {
        Database db(dir_.path());
        AdaptiveStore(db).save(Database::DEFAULT_USER_ID, trained_course());
    }
    Database db(dir_.path());
    AdaptiveCourse back(LETTERS);
    ASSERT_TRUE(AdaptiveStore(db).load(Database::DEFAULT_USER_ID, back));
    const AdaptiveCourse expected = trained_course();
    EXPECT_EQ(back.unlocked(), expected.unlocked());
    EXPECT_EQ(back.target().cpm, 200);
    EXPECT_EQ(back.options(), expected.options());
    EXPECT_EQ(back.tracks(), expected.tracks());

    // Saving again replaces, it does not add.
    AdaptiveCourse fewer(LETTERS);
    fewer.set_track(U's', {1, 0, 1, 300});
    AdaptiveStore(db).save(Database::DEFAULT_USER_ID, fewer);
    AdaptiveCourse again(LETTERS);
    ASSERT_TRUE(AdaptiveStore(db).load(Database::DEFAULT_USER_ID, again));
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
    EXPECT_FALSE(store.load(other, untouched));
    EXPECT_EQ(untouched.unlocked(), U"esarti");

    for (const int user : {Database::DEFAULT_USER_ID, other, third})
        store.save(user, trained_course());
    AdaptiveCourse small(LETTERS);
    store.save(other, small);
    AdaptiveCourse read(LETTERS);
    ASSERT_TRUE(store.load(Database::DEFAULT_USER_ID, read));
    EXPECT_EQ(read.unlocked(), U"esartiln");

    db.clear_all_of(Database::DEFAULT_USER_ID);
    EXPECT_EQ(adaptive_rows(db, Database::DEFAULT_USER_ID), 0);
    AdaptiveCourse cleared(LETTERS);
    EXPECT_FALSE(store.load(Database::DEFAULT_USER_ID, cleared));
    EXPECT_EQ(adaptive_rows(db, other), 1);  // its progress row, no key

    db.delete_user(third);
    EXPECT_EQ(adaptive_rows(db, third), 0);
    EXPECT_EQ(adaptive_rows(db, other), 1);
}
