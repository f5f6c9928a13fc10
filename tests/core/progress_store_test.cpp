// The progress-store interface on its two implementations: the home file
// (Database) and the school store (its local copy and the machine's outbox,
// here with no server: what the pages see must not depend on one). Each
// behaviour runs over both; what only the school store does is checked beside.

#include "core/database.h"
#include "core/progress_transfer.h"
#include "core/school/outbox.h"
#include "core/school/school_store.h"

#include "support/sample_key_stats.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

namespace clavora {
namespace {

// Runs the same progress-store tests on a plain Database and on a SchoolStore, branching on
// GetParam().school where the two must differ. The fixture builds the store in a fresh temporary
// folder and gives it a clock read from `now`, so a test moves time by assigning to that member.
// Calls go through the ProgressStore interface; the school runs then open an Outbox on the same
// data folder to see what was queued for LOGIN. Import tests get their input from home_file(),
// which fills a separate Database and exports it.
const QString LOGIN = QStringLiteral("alice");
const QString LEARNER = QStringLiteral("Alice Martin");

struct StoreKind {
    const char* name;
    bool school;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreKind; without it a failing test would print the parameter as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class ProgressStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("HOME", dir.path().toUtf8());
        data_dir = dir.filePath(QStringLiteral("data"));
        store = make_store();
    }

    std::unique_ptr<ProgressStore> make_store()
    {
        // Captures `this`, not a copy of the time: assigning to `now` later changes the date of
        // the next session saved. The store must therefore not outlive the fixture.
        const auto clock = [this] { return now; };
        if (!GetParam().school)
            return std::make_unique<Database>(data_dir, clock);
        // The learner's copy lives in a folder computed from data_dir and LOGIN, while data_dir
        // itself is what the outbox checks open. The callback counts how often the store wakes its
        // sender.
        return std::make_unique<school::SchoolStore>(school::copy_folder(data_dir, LOGIN), data_dir, LOGIN, LEARNER,
                                                     [this] { ++wakes; }, clock);
    }

    int waiting() const { return school::Outbox(data_dir).waiting(LOGIN); }

    // A progress file as the home program writes it: `profiles` with one
    // session each on lesson 01.
    QString home_file(const QStringList& profiles)
    {
        const QString folder = dir.filePath(QStringLiteral("home-") + QString::number(++home_files));
        // A fixed date more than a month before `now`, so an imported session that was restamped
        // with the import time would be noticed.
        Database home(folder, [] { return QDateTime(QDate(2024, 2, 1), QTime(9, 30)); });
        // Raised by 10 before each save, so the speed tells which profile a session came from: 110
        // for the first name, 120 for the second.
        int cpm = 100;
        for (const QString& name : profiles) {
            // A new Database already holds the default profile as id 1, so that name is reused and
            // not created again.
            const int id = name == QString::fromUtf8(Database::DEFAULT_USER_NAME) ? 1 : home.create_user(name);
            home.set_current_user(id, name);
            home.save_session(SessionValues{QStringLiteral("Leçon 1"), QStringLiteral("01.txt"), cpm += 10, 30, 96.5,
                                            1, 42.0, 70, QStringLiteral("AZERTY")},
                              test::sample_key_stats(0.25));
        }
        const QString path = QDir(folder).filePath(QStringLiteral("progress.json"));
        home.export_progress(path);
        return path;
    }

    // Declared before `store`, so it is destroyed after it: the store is gone before the folder is
    // removed.
    QTemporaryDir dir;
    QString data_dir;
    QDateTime now{QDate(2024, 3, 9), QTime(14, 5)};
    int wakes = 0;
    int home_files = 0;
    std::unique_ptr<ProgressStore> store;
};

// The generator turns the names into suffixes such as `/home` and `/school`; GoogleTest accepts
// letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(BothStores, ProgressStoreTest,
                         ::testing::Values(StoreKind{"home", false}, StoreKind{"school", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ProgressStoreTest, AFinishedAttemptIsReadBackWithItsKeysAndProgress)
{
    const SessionValues values{QStringLiteral("Leçon 2"), QStringLiteral("02.txt"), 180, 36, 97.5, 2, 60.0, 180,
                               QStringLiteral("BÉPO")};
    store->save_session(values, test::sample_key_stats(0.3));
    // Dates read back to the minute, so the second attempt needs a later minute to be told apart:
    // 14:05, then 14:06.
    now = now.addSecs(60);
    store->save_session(SessionValues{QStringLiteral("Leçon 2"), QStringLiteral("02.txt"), 150, 30, 80.0, 9, 70.0,
                                      175, QStringLiteral("BÉPO")},
                        test::sample_key_stats(0.3));

    const GlobalStats stats = store->get_global_stats();
    EXPECT_EQ(stats.sessions, 2);
    EXPECT_EQ(stats.best_cpm, 180);
    const std::vector<SessionRow> recent = store->get_recent_sessions(5);
    ASSERT_EQ(recent.size(), 2u);
    // Newest first here, whereas the outbox below lists oldest first, so recent[1] and out[0] are
    // the same attempt.
    EXPECT_EQ(recent[0].date, QStringLiteral("2024-03-09 14:06"));
    EXPECT_EQ(recent[1].date, QStringLiteral("2024-03-09 14:05"));
    EXPECT_EQ(recent[1].keyboard_layout, QStringLiteral("BÉPO"));
    const std::optional<LessonProgress> progress = store->get_lesson_progress(QStringLiteral("02.txt"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->attempts, 2);
    // The slower second attempt (150 at 80.0 %) counts as an attempt but leaves the best speed at
    // 180 and `completed` at 1.
    EXPECT_EQ(progress->best_cpm, 180);
    EXPECT_EQ(progress->completed, 1);
    const KeySummary keys = store->key_summary(store->current_user_id());
    ASSERT_NE(keys.find(U'é'), nullptr);
    // One sample holds 12 presses of é, as the import test shows, and the summary adds up both
    // sessions: 2 × 12 = 24.
    EXPECT_EQ(keys.find(U'é')->presses, 24);
    EXPECT_EQ(keys.find(U'é')->top_wrong, U'e');

    if (GetParam().school) {
        // Both attempts wait in the outbox, with their key records, and the
        // sender was told of each.
        const std::vector<school::OutboxEntry> out = school::Outbox(data_dir).all(LOGIN);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].date, QStringLiteral("2024-03-09 14:05"));
        EXPECT_EQ(out[0].values.cpm, 180);
        ASSERT_EQ(out[0].keys.keys.size(), 1u);
        EXPECT_EQ(out[0].keys.keys[0].ch, U'é');
        EXPECT_NE(out[0].uuid, out[1].uuid);
        EXPECT_EQ(wakes, 2);
    }
}

TEST_P(ProgressStoreTest, ProfilesAreTheStoresOwnAffair)
{
    if (!GetParam().school) {
        const int id = store->create_user(QStringLiteral("Bob"));
        EXPECT_EQ(store->get_users().size(), 2u);
        store->delete_user(id);
        EXPECT_EQ(store->get_users().size(), 1u);
        return;
    }
    // At school the learner is the one profile, under their name, and the
    // profile operations are refused with a sentence, changing nothing.
    ASSERT_EQ(store->get_users().size(), 1u);
    EXPECT_EQ(store->get_users()[0].name, LEARNER);
    EXPECT_EQ(store->current_user_name(), LEARNER);
    // Gives clear_all() something to lose; on an empty store the final count could not show that
    // it did nothing.
    store->save_session(SessionValues{QStringLiteral("L"), QStringLiteral("01.txt"), 100, 20, 90.0, 1, 10.0, 50,
                                      QStringLiteral("AZERTY")},
                        {});
    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { store->create_user(QStringLiteral("Bob")); }, [&] { store->delete_user(1); },
             [&] { store->clear_all(); }}) {
        try {
            attempt();
            ADD_FAILURE() << "a profile operation went through at school";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("école")), -1) << e.what();
        }
    }
    EXPECT_EQ(store->get_users().size(), 1u);
    EXPECT_EQ(store->get_global_stats().sessions, 1);
}

TEST_P(ProgressStoreTest, AHomeFileIsBroughtOnceIntoTheLearnersRows)
{
    const QString file = home_file({QString::fromUtf8(Database::DEFAULT_USER_NAME)});
    const ImportReport first = store->import_progress(file);
    EXPECT_EQ(first.sessions_added, 1);
    // The same file again: the session is recognised and counted as skipped, and the checks below
    // on one row, 12 presses and one outbox entry show that nothing was doubled.
    const ImportReport again = store->import_progress(file);
    EXPECT_EQ(again.sessions_added, 0);
    EXPECT_EQ(again.sessions_skipped, 1);

    const std::vector<SessionRow> sessions = store->get_recent_sessions(10);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].date, QStringLiteral("2024-02-01 09:30"));  // when it was typed at home
    EXPECT_EQ(sessions[0].cpm, 110);
    EXPECT_EQ(store->key_summary(store->current_user_id()).find(U'é')->presses, 12);
    if (GetParam().school) {
        // Sent as the learner's, under a UUID made of the login and the
        // session: the same on any machine, so the server keeps it once.
        const std::vector<school::OutboxEntry> out = school::Outbox(data_dir).all(LOGIN);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].login, LOGIN);
        // A UUID drawn at random would pass the other checks but fail this one, which recomputes
        // it from the login, date and values of the entry.
        EXPECT_EQ(out[0].uuid, school::imported_session_uuid(LOGIN, out[0].date, out[0].values));
        EXPECT_EQ(out[0].keys.bigrams.size(), 1u);
        EXPECT_EQ(store->get_users().size(), 1u);
    }
}

TEST_P(ProgressStoreTest, AFileOfSeveralProfilesGivesTheLearnersOwnOrIsRefusedWhole)
{
    if (!GetParam().school) {
        // At home every profile comes along.
        const ImportReport report = store->import_progress(home_file({QStringLiteral("Alice Martin"), QStringLiteral("Paul")}));
        EXPECT_EQ(report.sessions_added, 2);
        EXPECT_EQ(report.profiles_added, 2);
        return;
    }
    // Several profiles, none of them the learner's: refused, nothing changed.
    const QString others = home_file({QStringLiteral("Paul"), QStringLiteral("Zoé")});
    try {
        store->import_progress(others);
        ADD_FAILURE() << "a file of other people's profiles was imported";
    } catch (const TransferError& e) {
        const QString why = QString::fromUtf8(e.what());
        // The refusal has to name both a profile found in the file and the learner looked for, so
        // the user can see the mismatch.
        EXPECT_NE(why.indexOf(QStringLiteral("Paul")), -1) << e.what();
        EXPECT_NE(why.indexOf(LEARNER), -1) << e.what();
    }
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(store->get_global_stats().sessions, 0);

    // The learner's profile among others (the name compared as the chooser
    // compares names): only its sessions come.
    const ImportReport report =
        store->import_progress(home_file({QStringLiteral("Paul"), QStringLiteral("  alice martin ")}));
    EXPECT_EQ(report.sessions_added, 1);
    // 120 is the speed of the second profile in the file, which proves that Paul's 110 was left
    // out.
    EXPECT_EQ(store->get_recent_sessions(5).at(0).cpm, 120);
    EXPECT_EQ(waiting(), 1);
}

TEST_P(ProgressStoreTest, ADamagedFileChangesNothing)
{
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "clavora-progress", "version": 1, "profiles": [{"name": "Défaut", "created": "2024-01-01",
        "sessions": [{"date": "2024-01-02 10:00", "lesson_name": "L", "cpm": -5}]}]})");
    // Closed before the import, so the buffered bytes are on disk when the store opens the file.
    f.close();
    EXPECT_THROW(store->import_progress(path), TransferError);
    EXPECT_EQ(store->get_global_stats().sessions, 0);
    if (GetParam().school) {
        EXPECT_EQ(waiting(), 0);
    }
}

}  // namespace
}  // namespace clavora
