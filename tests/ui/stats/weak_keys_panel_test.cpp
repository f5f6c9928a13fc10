// The "your keys" section on a real ClavoraApp and SQLite file: the heat map's
// colours, a clicked key's figures, the lists, and the drill typed through the
// free page's real input path up to its before/after table.
#include "ui/stats/weak_keys_panel.h"

#include "support/console_capture.h"
#include "support/ask_script.h"
#include "core/database.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson.h"
#include "core/practice/drill.h"
#include "core/practice/exercise.h"
#include "ui/practice/practice_frame.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/profiles/progress_transfer_bar.h"
#include "ui/shell/clavora_app.h"
#include "ui/stats/key_heat_map.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

using namespace clavora;

namespace {

// Gives each test a temporary home directory and a real app on it. A test first stores sessions
// with session(), then calls panel(). home_ is declared first, so its directory is removed last,
// after the app is gone.
class WeakKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HOME must point at the temporary directory before the app is built; the old value is
        // kept for TearDown().
        ASSERT_TRUE(home_.isValid());
        old_home_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toLocal8Bit());
        app_ = std::make_unique<ClavoraApp>();
    }
    void TearDown() override
    {
        // The panel was built on *app_, so it goes before the app; HOME is given back only when no
        // app is left to use it.
        panel_.reset();
        app_.reset();
        qputenv("HOME", old_home_);
    }

    // A stored lesson session typed by the engine: `text` with the characters
    // of `wrong` mistyped, `slow` ones after 1.5 s, the others after 0.2 s.
    void session(const QString& text, const QString& wrong, const QString& slow)
    {
        // A hand-driven clock: adding to `now` before a key sets that key's delay without waiting.
        // The exercise reads it by reference, so it is declared first.
        double now = 0;
        Exercise ex([&now] { return now; });
        ex.set_lesson(QStringLiteral("Leçon"), QStringLiteral("01.txt"));
        ex.set_text(text);
        clavora::testing::capture_stdout();
        for (char32_t c : ex.text()) {
            const QString ch = QString::fromUcs4(&c, 1);
            now += slow.contains(ch) ? 1.5 : 0.2;
            // A wrong character is typed as # and not corrected: one key goes in per character, so
            // zaza dede zaza dede sasa takes 24 keys.
            const QString typed = wrong.contains(ch) ? QStringLiteral("#") : ch;
            ex.on_key(typed, typed);
        }
        clavora::testing::captured_stdout();
        // No values come back for an attempt that is too short. The ASSERT leaves only this
        // helper, not the calling test, which would go on without the session.
        const std::optional<SessionValues> v = ex.session_values(QStringLiteral("AZERTY"));
        ASSERT_TRUE(v.has_value()) << "an attempt of more than 2 s";
        app_->db().save_session(*v, ex.key_stats());
    }

    WeakKeysPanel& panel()
    {
        // Replaces any earlier panel, so a reference from a previous call dies here. Sessions must
        // be stored before the call, because refresh() runs once at its end.
        panel_ = std::make_unique<WeakKeysPanel>(nullptr, *app_);
        panel_->resize(1200, 900);
        panel_->show();
        panel_->refresh();
        return *panel_;
    }

    QTemporaryDir home_;
    QByteArray old_home_;
    std::unique_ptr<ClavoraApp> app_;
    std::unique_ptr<WeakKeysPanel> panel_;
};

}  // namespace

TEST_F(WeakKeysTest, WithoutKeyDataOnlyTheInvitationShows)
{
    // A session of an older version: no key rows.
    app_->db().save_session(QStringLiteral("L"), QStringLiteral("l.txt"), 100, 20, 90, 1, 30, 50,
                           QStringLiteral("AZERTY"));
    WeakKeysPanel& p = panel();
    EXPECT_FALSE(p.heat_map()->isVisible());
    EXPECT_FALSE(p.drill_button()->isVisible());
}

TEST_F(WeakKeysTest, HeatMapListsAndAClickedKey)
{
    // Each session has 4 z, all mistyped, and 4 d at 1.5 s each. Errors and slowness thus fall on
    // different keys, so the two modes of the map must pick out different ones.
    for (int i = 0; i < 3; ++i)
        session(QStringLiteral("zaza dede zaza dede sasa"), QStringLiteral("z"), QStringLiteral("d"));
    WeakKeysPanel& p = panel();
    KeyHeatMap* map = p.heat_map();
    ASSERT_TRUE(map->isVisible());
    const QColor neutral = app_->colors()["key_normal"];
    // z always wrong: the top of the scale; a: right and quick: the bottom; k never typed.
    EXPECT_EQ(map->key_colour(QStringLiteral("z")), KeyHeatMap::scale_colour(1.0));
    EXPECT_EQ(map->key_colour(QStringLiteral("a")), KeyHeatMap::scale_colour(0.0));
    EXPECT_EQ(map->key_colour(QStringLiteral("k")), neutral);
    // By speed, d (1.5 s against 0.2 s) is at the slow end.
    QTest::mouseClick(p.speed_button(), Qt::LeftButton, {}, p.speed_button()->rect().center());
    EXPECT_EQ(map->mode(), HeatMode::Speed);
    EXPECT_EQ(map->key_colour(QStringLiteral("d")), KeyHeatMap::scale_colour(1.0));
    EXPECT_EQ(map->key_colour(QStringLiteral("k")), neutral);

    // The z key clicked on the keyboard's canvas.
    VirtualKeyboard* kb = map->keyboard();
    const auto z = kb->key_items(QStringLiteral("z"));
    ASSERT_TRUE(z.has_value());
    // The item's rectangle is in the keyboard's unscaled units; the scale turns it into widget
    // pixels, and mapFrom() then moves the point from the keyboard's coordinates to those of its
    // canvas, where the click is sent.
    const QPointF at = z->rect.center() * kb->scale();
    QTest::mouseClick(kb->canvas(), Qt::LeftButton, {}, kb->canvas()->mapFrom(kb, at.toPoint()));
    const QString details = p.key_details()->text();
    EXPECT_TRUE(details.contains(QStringLiteral("« z »"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("12 frappes"))) << details.toStdString();  // 4 a session
    EXPECT_TRUE(details.contains(QStringLiteral("100.0%"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("« # »"))) << details.toStdString();

    // The weak list starts with z, then d.
    QStringList cells;
    // A label without the property reads as 0, so it is not taken for row 2. findChildren()
    // follows the order of the children, so the first match is the row's first cell.
    for (QLabel* l : p.weak_list()->findChildren<QLabel*>())
        if (l->property("row").toInt() == 2)
            cells << l->text();
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells.first(), QStringLiteral("z"));
}

TEST_F(WeakKeysTest, DrillOpensInFreePracticeAndEndsWithBeforeAndAfter)
{
    for (int i = 0; i < 3; ++i)
        session(QStringLiteral("zaza dede zaza dede sasa"), QStringLiteral("z"), QString());
    WeakKeysPanel& p = panel();
    ASSERT_TRUE(p.start_drill());
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->drill_active());
    const std::u32string text = free->exercise().text();
    EXPECT_GE(text.size(), std::size_t(WeakKeysPanel::DRILL_LENGTH));
    EXPECT_NE(text.find(U'z'), std::u32string::npos);

    double now = 0;
    // The clock is set before the first key, and keys may be sent only while `now` is in scope.
    free->set_clock([&now] { return now; });
    for (char32_t c : text) {
        now += 0.2;
        // The event has no real key code, only its text, so the character reaches the page through
        // text(). sendEvent() returns once the event is handled, so `now` cannot move on before
        // the key is timed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString::fromUcs4(&c, 1));
        QCoreApplication::sendEvent(free->input_entry(), &press);
    }
    ASSERT_TRUE(free->exercise().finished());
    QWidget* box = free->result_panel()->drill_comparison_box();
    ASSERT_NE(box, nullptr);
    QStringList texts;
    for (QLabel* l : box->findChildren<QLabel*>())
        texts << l->text();
    // z went from 100 % errors to none.
    EXPECT_TRUE(texts.contains(QStringLiteral("100% → 0%"))) << texts.join(u'|').toStdString();
    ASSERT_NE(free->result_panel()->speed_chart(), nullptr);
    EXPECT_FALSE(free->result_panel()->speed_chart()->find_withtag(QStringLiteral("speed")).empty());

    // "Recommencer" keeps the drill.
    free->restart();
    EXPECT_TRUE(free->drill_active());
}

TEST_F(WeakKeysTest, DrillTableStaysLegibleOnASmallScreen)
{
    // Enough weak keys and slow pairs for a full table.
    for (int i = 0; i < 3; ++i)
        session(QStringLiteral("zaza dede zaza dede sasa"), QStringLiteral("z"), QString());
    // Per session q, x and b are each mistyped 4 times, and p, w and m are each slow 4 times. With
    // z that makes four weak keys.
    for (int i = 0; i < 2; ++i)
        session(QStringLiteral("qiqi xoxo bubu pepe wawa mumu lolo titi qiqi xoxo bubu pepe wawa mumu"),
                QStringLiteral("qxb"), QStringLiteral("pwm"));
    ASSERT_TRUE(panel().start_drill());
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_NE(free, nullptr);
    double now = 0;
    free->set_clock([&now] { return now; });
    for (char32_t c : free->exercise().text()) {
        now += 0.2;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString::fromUcs4(&c, 1));
        QCoreApplication::sendEvent(free->input_entry(), &press);
    }
    QWidget* box = free->result_panel()->drill_comparison_box();
    ASSERT_NE(box, nullptr);
    ASSERT_GE(box->findChildren<QLabel*>().size(), 3 * 6);  // a heading and five lines at least

    // On a 1024x600 screen the table's lines stay whole and apart: the curve
    // and then the table's last lines give way; on a larger one all is back.
    const auto lines_legible = [&] {
        // Layout changes arrive as events, so they are processed before measuring. A visible label
        // lower than its size hint is cut off; a hidden one passes, because hiding a line is an
        // allowed way to make room.
        QCoreApplication::processEvents();
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->isVisible() && l->height() < l->sizeHint().height())
                return false;
        return true;
    };
    app_->setWindowState(Qt::WindowNoState);
    app_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_.get()));
    ASSERT_TRUE(box->isVisible());
    app_->resize(1024, 600);
    EXPECT_TRUE(lines_legible());
    app_->resize(1920, 1080);
    EXPECT_TRUE(lines_legible());
    EXPECT_TRUE(free->result_panel()->speed_chart()->isVisible());
    for (QLabel* l : box->findChildren<QLabel*>())
        EXPECT_TRUE(l->isVisible()) << l->text().toStdString();
}

TEST_F(WeakKeysTest, DrillWordsComeFromTheInterfaceLanguageCourse)
{
    const QByteArray old_language = qgetenv("LANGUAGE");
    // The fixture's app was built in the surrounding language, so it is replaced, the panel first.
    // HOME still names the same temporary directory. LANGUAGE is changed only while the new app is
    // built.
    panel_.reset();
    app_.reset();
    qputenv("LANGUAGE", "de");
    app_ = std::make_unique<ClavoraApp>();
    qputenv("LANGUAGE", old_language);
    for (int i = 0; i < 3; ++i)
        session(QStringLiteral("zaza dede zaza dede sasa"), QStringLiteral("z"), QString());
    ASSERT_TRUE(panel().start_drill());
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_NE(free, nullptr);

    // The expected words are built here from the German lessons with drill_words(); a drill drawn
    // from another language would show up as words outside this set.
    QStringList german;
    for (const BuiltinLesson& b : COURSE_DE)
        german << Lesson::from_content(QString::fromUtf8(b.filename), QString::fromUtf8(b.content)).text;
    const std::vector<std::u32string> words = drill_words(german);
    const std::unordered_set<std::u32string> known(words.begin(), words.end());
    const QStringList drilled = QString::fromStdU32String(free->exercise().text()).split(u' ', Qt::SkipEmptyParts);
    ASSERT_FALSE(drilled.isEmpty());
    for (const QString& w : drilled)
        EXPECT_TRUE(known.count(w.toStdU32String())) << w.toStdString();
}

TEST_F(WeakKeysTest, ImportOfADamagedFileIsToldAndChangesNothing)
{
    session(QStringLiteral("abc abc abc abc"), QString(), QString());  // 2.8 s: stored
    ProgressTransferBar bar(nullptr, *app_, [] { return std::optional<ProgressTransferBar::Profile>(); });
    const QString bad = home_.filePath(QStringLiteral("bad.json"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Well-formed JSON, so parsing succeeds and the import has to stop on the content: the
    // profile's name is a number and it has no sessions.
    f.write("{\"format\": \"clavora-progress\", \"version\": 1, \"profiles\": [{\"name\": 3}]}");
    f.close();
    using clavora::testing::AskScript;
    QSignalSpy finished(&bar, &ProgressTransferBar::transfer_finished);
    QStringList boxes;
    {
        // Each script lives for one transfer and holds the answer to one message box. seen() is
        // copied out before the block ends, as the script is gone after it.
        AskScript script({clavora::testing::ok(ask::Kind::Error)});
        // true means only that the transfer has started; its result comes later as the signal's
        // argument, so the spy is connected beforehand.
        ASSERT_TRUE(bar.import_json_from(bad));
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_FALSE(finished.takeFirst()[0].toBool());
        boxes = script.seen();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Import impossible|"))) << boxes[0].toStdString();
    EXPECT_EQ(app_->db().get_global_stats().sessions, 1);

    const QString good = home_.filePath(QStringLiteral("good.json"));
    {
        AskScript script({clavora::testing::ok()});
        ASSERT_TRUE(bar.export_json_to(good));
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_TRUE(finished.takeFirst()[0].toBool());
    }
    QStringList again;
    {
        AskScript script({clavora::testing::ok()});
        ASSERT_TRUE(bar.import_json_from(good));
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_TRUE(finished.takeFirst()[0].toBool());
        again = script.seen();
    }
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].contains(QStringLiteral("0 session(s) ajoutée(s), 1 déjà présente(s)")))
        << again[0].toStdString();
}
