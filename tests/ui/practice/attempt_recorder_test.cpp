// What the practice page keeps of an attempt: the session stored in the
// progress database (lessons of more than two seconds only), the
// congratulation asked a moment after a clean finish and cancelled by what
// follows within that moment, and the drill in progress.

#include "ui/practice/attempt_recorder.h"

#include "ui/practice/practice_fixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

using namespace clavora;
using namespace clavora::testing;

namespace {

// The recorder on its own, with the application's settings and database.
class RecorderTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        recorder_ = std::make_unique<AttemptRecorder>(nullptr, *app_);
    }
    void TearDown() override
    {
        recorder_.reset();
        PracticeTest::TearDown();
    }
    std::unique_ptr<AttemptRecorder> recorder_;
};

}  // namespace

// The delay is the page's to choose (400 ms unless told); the request comes
// once, after it, and only for a finish with no wrong character left while
// the setting is on.
TEST_F(RecorderTest, TheCongratulationComesAfterItsDelayWhenDeserved)
{
    EXPECT_EQ(recorder_->congratulation_delay(), 400);
    struct Case {
        const char* what;
        int delay;
        int wrong_left;
        bool setting_on;
        int expected;
    };
    const Case cases[] = {
        {"clean, 10 ms", 10, 0, true, 1},
        {"clean, 150 ms", 150, 0, true, 1},
        {"a wrong character left", 10, 1, true, 0},
        {"switched off", 10, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_->config().set("show_congrats", c.setting_on);
        recorder_->set_congratulation_delay(c.delay);
        QSignalSpy due(recorder_.get(), &AttemptRecorder::congratulation_due);
        ExerciseResult result;
        result.wrong_left = c.wrong_left;
        recorder_->finished(result);
        EXPECT_EQ(due.count(), 0);  // never at once
        EXPECT_EQ(recorder_->congratulation_pending(), c.expected == 1);
        if (c.expected)
            EXPECT_TRUE(due.wait(c.delay + 1000));
        else
            QTest::qWait(c.delay + 100);
        EXPECT_EQ(due.count(), c.expected);
        EXPECT_FALSE(recorder_->congratulation_pending());
    }
    // Cancelled within the delay: nothing comes.
    app_->config().set("show_congrats", true);
    QSignalSpy due(recorder_.get(), &AttemptRecorder::congratulation_due);
    recorder_->finished(ExerciseResult{});
    recorder_->cancel_congratulation();
    QTest::qWait(200);
    EXPECT_EQ(due.count(), 0);
}

TEST_F(RecorderTest, TheDrillIsHeldUntilItEnds)
{
    EXPECT_FALSE(recorder_->drill_active());
    EXPECT_EQ(recorder_->drill(), nullptr);
    DrillFocus focus;
    focus.keys.push_back({});
    recorder_->start_drill(focus);
    ASSERT_TRUE(recorder_->drill_active());
    EXPECT_EQ(recorder_->drill()->keys.size(), 1u);
    recorder_->end_drill();
    EXPECT_FALSE(recorder_->drill_active());
    EXPECT_EQ(recorder_->drill(), nullptr);
}

// An exercise with nothing to store (free practice, a text not finished)
// stores nothing and reports no error.
TEST_F(RecorderTest, NothingToStoreIsNoError)
{
    Exercise free_text([] { return 1.0; });
    free_text.set_text(QStringLiteral("ab"));
    EXPECT_EQ(recorder_->store(free_text), QString());
    EXPECT_TRUE(app_->db().get_recent_sessions(5).empty());
}

// ---------------------------------------------------------------------------
// Through the page

TEST_F(PracticeTest, ErasedErrorStillCountsAndTheCongratulationIsRequested)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("ab"));
    QSignalSpy anim(&f, &PracticeFrame::animation_requested);
    type("x");
    now_ += 0.5;
    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
    now_ += 0.5;
    type("ab");

    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().errors(), 1);
    EXPECT_EQ(f.exercise().total_keystrokes(), 3);
    EXPECT_EQ(f.exercise().correct_count(), 2);
    EXPECT_TRUE(f.result_panel()->isVisible());
    QStringList values;
    for (auto* l : f.result_panel()->findChildren<QLabel*>(QStringLiteral("result_value")))
        values << l->text();
    // Raw CPM counts the erased x too; the two intervals (0.5 s, then none) are far from even.
    EXPECT_EQ(values, (QStringList{QStringLiteral("120"), QStringLiteral("24"), QStringLiteral("66.7%"),
                                   QStringLiteral("1"), QStringLiteral("1s"), QStringLiteral("180"),
                                   QStringLiteral("0%")}));
    EXPECT_EQ(f.result_panel()->findChild<QLabel*>(QStringLiteral("result_heading"))->text(),
              QStringLiteral("Terminé !  💪 Continuez !"));

    EXPECT_EQ(anim.count(), 0);  // 400 ms later
    ASSERT_TRUE(anim.wait(1000));
    EXPECT_EQ(anim.at(0).at(0).toString(), QStringLiteral("Feu d'artifice"));
    EXPECT_EQ(anim.at(0).at(1).toString(), QString());
}

TEST_F(PracticeTest, NoCongratulationWithAWrongCharacterLeftOrWhenSwitchedOff)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    QSignalSpy anim(&f, &PracticeFrame::animation_requested);
    f.set_text(QStringLiteral("ab"));
    type("ax");
    EXPECT_FALSE(anim.wait(600));

    app_->config().set("show_congrats", false);
    f.restart();
    type("ab");
    EXPECT_FALSE(anim.wait(600));
    EXPECT_EQ(anim.count(), 0);

    app_->config().set("show_congrats", true);
    app_->config().set("congrats_anim", QStringLiteral("[GIF] chat.gif"));
    app_->config().set("custom_anim_dir", QStringLiteral("/gifs"));
    f.restart();
    type("ab");
    ASSERT_TRUE(anim.wait(1000));
    EXPECT_EQ(anim.at(0).at(0).toString(), QStringLiteral("[GIF] chat.gif"));
    EXPECT_EQ(anim.at(0).at(1).toString(), QStringLiteral("/gifs"));
}

// The congratulation asked 400 ms after a finish belongs to that finish: a
// restart, a new text or another page within those 400 ms cancels it.
TEST_F(PracticeTest, TheCongratulationIsCancelledByARestartANewTextOrAPageChange)
{
    const struct {
        const char* what;
        std::function<void(PracticeFrame&)> action;
        int expected;
    } cases[] = {
        {"nothing", [](PracticeFrame&) {}, 1},
        {"restart", [](PracticeFrame& f) { QTest::mouseClick(f.toolbar()->restart_button(), Qt::LeftButton); }, 0},
        {"new text", [](PracticeFrame& f) { f.set_text(QStringLiteral("cd")); }, 0},
        {"page change", [](PracticeFrame& f) { f.hide(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PracticeFrame& f = make(QStringLiteral("free"));
        f.set_text(QStringLiteral("ab"));
        QSignalSpy anim(&f, &PracticeFrame::animation_requested);
        type("ab");
        ASSERT_TRUE(f.exercise().finished());
        QTest::qWait(100);
        c.action(f);
        QTest::qWait(600);
        EXPECT_EQ(anim.count(), c.expected);
        delete frame_;
        frame_ = nullptr;
    }
}

// A session that cannot be stored opens a message box; the congratulation is
// asked only once that box is closed, so the overlay never covers it.
TEST_F(PracticeTest, TheCongratulationWaitsForTheFailedSaveBox)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    QSignalSpy anim(&f, &PracticeFrame::animation_requested);
    QTest::qWait(150);  // the main window's start-up question reads the database first
    // The database file replaced by a folder: every save fails.
    const QString db = app_->config().data_dir() + QStringLiteral("/progress.db");
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QDir().mkpath(db));

    int requests_while_open = -1;
    QString title;
    // The box is answered where it opens, noting what was requested by then.
    struct NoteWhileOpen : ask::Responder {
        std::function<void(const ask::Request&)> note;
        ask::Response answer(const ask::Request& request, QDialog*) override
        {
            note(request);
            return {ask::Reply::Ok, {}, QDialog::Rejected};
        }
    } responder;
    responder.note = [&](const ask::Request& request) {
        title = request.title;
        requests_while_open = int(anim.count());
    };
    const ask::ScopedResponder answering(responder);
    type("a");
    now_ += 2.5;
    clavora::testing::capture_stdout();
    type("b");  // finishes, fails to store, opens the box
    const std::string console = clavora::testing::captured_stdout();
    EXPECT_NE(console.find("[session]"), std::string::npos) << console;
    EXPECT_EQ(title, QStringLiteral("Séance non enregistrée"));
    EXPECT_EQ(requests_while_open, 0);
    EXPECT_EQ(anim.count(), 0);
    EXPECT_TRUE(anim.wait(1000));
}

TEST_F(PracticeTest, ALessonOfTwoSecondsIsNotStoredOneOfTwoPointOneIs)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Essai"));

    type("a");
    now_ += 2.0;
    type("b");
    EXPECT_TRUE(f.result_panel()->isVisible());
    EXPECT_TRUE(app_->db().get_recent_sessions(5).empty());

    f.restart();
    EXPECT_FALSE(f.result_panel()->isVisible());
    type("a");
    now_ += 2.1;
    type("b");
    const auto rows = app_->db().get_recent_sessions(5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lesson_name, QStringLiteral("Essai"));
    EXPECT_EQ(rows[0].lesson_file, QStringLiteral("test_lesson.txt"));
    EXPECT_EQ(rows[0].cpm, 57);  // 2 right keys in 2.1 s
    EXPECT_NEAR(rows[0].duration_seconds, 2.1, 1e-9);
    EXPECT_EQ(rows[0].chars_typed, 2);
    EXPECT_EQ(rows[0].keyboard_layout, QStringLiteral("AZERTY"));
    const auto progress = app_->db().get_lesson_progress(QStringLiteral("test_lesson.txt"));
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->attempts, 1);
}

TEST_F(PracticeTest, FreePracticeIsNeverStored)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("ab"));
    type("a");
    now_ += 5;
    type("b");
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_TRUE(app_->db().get_recent_sessions(5).empty());
}

// A progress import holds the file's write lock until it commits. Lessons
// finished meanwhile wait in the recorder (no failure box, nothing lost) and
// are stored in order once the file is free; a file that cannot be written at
// all still fails at once.
TEST_F(PracticeTest, LessonsFinishedWhileTheFileIsBusyAreStoredOnceItIsFree)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    QTest::qWait(150);  // the main window's start-up question reads the database first
    const QString path = app_->config().data_dir() + QStringLiteral("/progress.db");
    auto writer = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE);
    auto lock = std::make_unique<SQLite::Transaction>(*writer, SQLite::TransactionBehavior::IMMEDIATE);

    int boxes = 0;
    struct Count : ask::Responder {
        int* boxes;
        ask::Response answer(const ask::Request&, QDialog*) override
        {
            ++*boxes;
            return {ask::Reply::Ok, {}, QDialog::Rejected};
        }
    } responder;
    responder.boxes = &boxes;
    const ask::ScopedResponder answering(responder);

    for (int cpm_round = 0; cpm_round < 2; ++cpm_round) {
        f.restart();
        type("a");
        now_ += 2.5 + cpm_round;  // two different durations, to tell the sessions apart
        clavora::testing::capture_stdout();
        type("b");
        clavora::testing::captured_stdout();
    }
    EXPECT_EQ(boxes, 0);
    const AttemptRecorder* recorder = f.findChild<AttemptRecorder*>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->sessions_waiting(), 2);

    lock.reset();
    writer.reset();
    QTRY_COMPARE_WITH_TIMEOUT(recorder->sessions_waiting(), 0, 10000);
    const std::vector<SessionRow> rows = app_->db().get_recent_sessions(5);
    ASSERT_EQ(rows.size(), 2u);
    // In the order they were typed: the 2.5 s lesson first, then the 3.5 s one.
    const SessionRow& first = rows[0].id < rows[1].id ? rows[0] : rows[1];
    const SessionRow& second = rows[0].id < rows[1].id ? rows[1] : rows[0];
    EXPECT_DOUBLE_EQ(first.duration_seconds, 2.5);
    EXPECT_DOUBLE_EQ(second.duration_seconds, 3.5);
    EXPECT_EQ(boxes, 0);
}
