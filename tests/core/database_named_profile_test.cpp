// The operations that name their profile (a report or a clearing of a profile
// that is not the active one), against a real progress file: they act on that
// profile alone and leave the current one as it was.
#include "core/database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

using namespace clavora;

namespace {

// Clearing or reading a named profile acts on that profile alone, whichever
// is current, and leaves the current one as it was.
TEST(DatabaseNamedProfile, IsClearedAndReadWithoutBecomingCurrent)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    Database db(home.filePath(QStringLiteral("data")));
    auto play = [&db](const char* file, int cpm, double accuracy) {
        db.save_session(QStringLiteral("Leçon"), QString::fromUtf8(file), cpm, cpm / 5, accuracy, 3, 30.0, 150,
                        QStringLiteral("AZERTY"));
    };
    auto count = [&db](const std::string& sql) {
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        return raw.execAndGet(sql).getInt();
    };
    const int lea = db.create_user(QString::fromUtf8("Léa"));
    const int bob = db.create_user(QString::fromUtf8("Bob"));
    db.set_current_user(lea, QString::fromUtf8("Léa"));
    play("a.txt", 100, 50);
    db.set_current_user(bob, QString::fromUtf8("Bob"));
    play("a.txt", 150, 80);
    play("b.txt", 160, 85);
    db.set_current_user(lea, QString::fromUtf8("Léa"));

    // Reading Bob's chart rows while Léa is current.
    const auto bobs = db.get_sessions_for_chart_of(bob);
    ASSERT_EQ(bobs.size(), 2u);
    EXPECT_EQ(bobs.front().cpm, 150);
    EXPECT_EQ(bobs.back().cpm, 160);
    EXPECT_EQ(db.get_sessions_for_chart_of(bob, 1).front().cpm, 160);
    EXPECT_EQ(db.get_sessions_for_chart().size(), 1u);

    db.clear_all_of(bob);
    EXPECT_EQ(db.current_user_id(), lea);
    EXPECT_EQ(db.current_user_name(), QString::fromUtf8("Léa"));
    EXPECT_EQ(db.get_global_stats_for(bob).sessions, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress WHERE user_id = " + std::to_string(bob)), 0);
    EXPECT_EQ(db.get_global_stats().sessions, 1);
    EXPECT_EQ(db.get_all_lesson_progress().size(), 1);
    EXPECT_EQ(db.get_users().size(), 3u);
}

}  // namespace
