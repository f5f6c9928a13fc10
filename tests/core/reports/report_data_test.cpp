// What a report reads: the named profile's figures and chart rows, whichever
// profile is current, against a real progress file.
#include "core/reports/report_data.h"

#include "core/database.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace clavora;

namespace {

TEST(ReportData, ReadsTheNamedProfileAndLeavesTheCurrentOne)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points into the temporary folder, so anything looked up through it stays away from the
    // user's real home.
    qputenv("HOME", home.path().toUtf8());
    Database db(home.filePath(QStringLiteral("data")));
    const int bob = db.create_user(QStringLiteral("Bob"));
    // A session is saved for the current profile, so each turn switches first. Profile 1 is there
    // without being created and gets one session, Bob gets two.
    for (const auto& [uid, cpm] : {std::pair{1, 200}, std::pair{bob, 120}, std::pair{bob, 140}}) {
        db.set_current_user(uid, QString());
        db.save_session(QStringLiteral("L"), QStringLiteral("l.txt"), cpm, cpm / 5, 90.0, 1, 30.0, 100,
                        QStringLiteral("AZERTY"));
    }
    db.set_current_user(1, QStringLiteral("Défaut"));
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 7));

    // Both reports are read while this array is built, before any check runs. Bob is read by id
    // while profile 1 is current, and the second call passes no id.
    const struct {
        const char* name;
        ReportData data;
        int sessions;
        int best_cpm;
    } cases[] = {
        {"Bob by id", read_report_data(db, bob, QStringLiteral("  Bob "), now), 2, 140},
        {"the current profile", read_report_data(db, QStringLiteral("Défaut"), now), 1, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data.stats.sessions, c.sessions);
        EXPECT_EQ(c.data.stats.best_cpm, c.best_cpm);
        ASSERT_EQ(int(c.data.sessions.size()), c.sessions);
        // Rows come oldest first, so the last is the 140 saved after the 120.
        EXPECT_EQ(c.data.sessions.back().cpm, c.sessions == 2 ? 140 : 200);
        EXPECT_EQ(c.data.generated_at, now);
    }
    // The spaces around the name passed in are trimmed.
    EXPECT_EQ(cases[0].data.person_name, QStringLiteral("Bob"));
    EXPECT_EQ(db.current_user_id(), 1);
    EXPECT_EQ(db.current_user_name(), QStringLiteral("Défaut"));
}

}  // namespace
