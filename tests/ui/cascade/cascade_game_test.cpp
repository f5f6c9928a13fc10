#include "core/cascade/cascade_levels.h"
#include "core/config.h"
#include "core/i18n.h"
#include "core/lessons/lesson.h"
#include "ui/cascade/cascade_game.h"
#include "ui/cascade/cascade_input.h"
#include "ui/cascade/game_over_panel.h"
#include "ui/cascade/level_banner.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"

#include <QGuiApplication>
#include <QScreen>

#include "../shell/shell_test_support.h"

#include "support/comma_locale.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;

namespace {

class CascadeGameTest : public clavora::testing::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        app().setWindowState(Qt::WindowNoState);
        app().resize(1366, 768);
        app().show();
        page_ = app().page<CascadeGame>(QStringLiteral("cascade"));
        ASSERT_NE(page_, nullptr);
        page_->set_manual_time(true);
        page_->set_seed(4);
        page_->set_clock([this] { return now_; });
        page_->set_today([] { return QDate(2026, 6, 1); });
        app().show_page(QStringLiteral("cascade"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
    }
    // The window goes before this fixture's clock does: hiding the page on
    // the way out pauses the game, which reads the clock.
    void TearDown() override { app_.reset(); }

    template <class W = FlatButton>
    W* child(const char* name) const
    {
        return page_->findChild<W*>(QString::fromLatin1(name));
    }
    void click(const char* name)
    {
        auto* b = child(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    void start(const char* lesson_text, int level)
    {
        page_->set_lesson(
            Lesson::from_content(QStringLiteral("/x/t.txt"), QStringLiteral("# Essai\n") + q(lesson_text)));
        click(QStringLiteral("cascade_level_%1").arg(level).toLatin1().constData());
        click("cascade_start");
    }
    // Ends the game and goes back to the splash for another.
    void stop_and_replay()
    {
        click("cascade_stop");
        auto* replay = page_->game_over_panel()->findChild<FlatButton*>(QStringLiteral("cascade_replay"));
        QTest::mouseClick(replay, Qt::LeftButton, {}, replay->rect().center());
    }
    InputEntry* input() const { return child<InputEntry>("cascade_input"); }
    // A key press as the keyboard sends it.
    void key(const char* ch) { QTest::keyClicks(input(), q(ch)); }
    // A dead key then the letter: the input method commits the composed character.
    void dead_key(Qt::Key dead, const char* composed)
    {
        QTest::sendKeyEvent(QTest::Press, input(), dead, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, input(), dead, QString(), Qt::NoModifier);
        QInputMethodEvent ev;
        ev.setCommitString(q(composed));
        QCoreApplication::sendEvent(input(), &ev);
    }
    std::vector<const CanvasItem*> items(const char* tag) const
    {
        std::vector<const CanvasItem*> out;
        for (ItemId id : page_->canvas().find_withtag(TagOrId(tag)))
            out.push_back(page_->canvas().item(id));
        return out;
    }
    int word_index(const char* text) const
    {
        const auto& words = page_->state().words();
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i].text == q(text))
                return int(i);
        return -1;
    }

    double now_ = 500.0;
    CascadeGame* page_ = nullptr;
};

}  // namespace

TEST_F(CascadeGameTest, SplashChoosesTheLevelAndStartsTheGame)
{
    EXPECT_TRUE(page_->splash_shown());
    EXPECT_EQ(page_->level_choice(), 2);
    EXPECT_EQ(page_->hud_text(QStringLiteral("accuracy")), QStringLiteral("—"));
    EXPECT_EQ(page_->hud_text(QStringLiteral("lives")), q("❤❤❤"));
    start("chat chien", 4);
    EXPECT_FALSE(page_->splash_shown());
    EXPECT_TRUE(page_->state().running());
    EXPECT_EQ(page_->state().level(), 4);
    EXPECT_EQ(page_->hud_text(QStringLiteral("level")), q("🚗 Voiture"));
    EXPECT_EQ(items("ground").size(), 3u);
    EXPECT_EQ(app().focusWidget(), input());
    // The first word is spawned at once and drawn by the next tick.
    EXPECT_EQ(page_->state().words().size(), 1u);
    page_->advance(TICK);
    EXPECT_FALSE(items("word").empty());
    // The preset served one start; the level stays chosen for the next game.
    EXPECT_FALSE(page_->lesson().has_value());
    EXPECT_EQ(page_->level_choice(), 4);
}

TEST_F(CascadeGameTest, FrenchWordsCaughtWithDeadKeys)
{
    start("noël être", 5);
    page_->advance(1600);  // the second word arrives after 1.5 s at level 5
    ASSERT_EQ(page_->state().words().size(), 2u);
    key("no");
    dead_key(Qt::Key_Dead_Diaeresis, "ë");
    key("l");
    ASSERT_TRUE(page_->state().words().at(std::size_t(word_index("noël"))).exploding);
    dead_key(Qt::Key_Dead_Circumflex, "ê");
    key("tre");
    EXPECT_TRUE(page_->state().words().at(std::size_t(word_index("être"))).exploding);
    EXPECT_EQ(page_->state().words_caught(), 2);
    EXPECT_EQ(page_->state().total_chars(), 8);                                  // dead keys themselves are not counted
    EXPECT_EQ(page_->hud_text(QStringLiteral("score")), QStringLiteral("400"));  // 2 x 4 x 10 x 5
    EXPECT_EQ(page_->hud_text(QStringLiteral("caught")), QStringLiteral("2"));
    EXPECT_EQ(page_->hud_text(QStringLiteral("accuracy")), QStringLiteral("100%"));
    EXPECT_TRUE(input()->text().isEmpty());
    // Their effects replace them on the next tick.
    page_->advance(TICK);
    EXPECT_TRUE(items("word").empty());
    EXPECT_FALSE(items("particle").empty());
}

TEST_F(CascadeGameTest, WrongKeyFlashesTheFieldAndKeepsProgress)
{
    start("maison", 1);
    key("ma");
    EXPECT_EQ(page_->input_background(), app().colors()["surface2"]);
    key("z");
    EXPECT_EQ(page_->input_background(), app().colors()["error"]);
    // The learner sees it: the field on screen (what the window last painted,
    // not a fresh rendering) turns red.
    QTest::qWait(30);
    const QPoint centre = input()->mapTo(input()->window(), input()->rect().center());
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(input()->window()->winId()).toImage();
    EXPECT_EQ(QColor(shown.pixel(centre)), app().colors()["error"]);
    EXPECT_EQ(page_->state().words().at(0).typed, QStringLiteral("ma"));
    EXPECT_EQ(page_->hud_text(QStringLiteral("accuracy")), QStringLiteral("67%"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page_->input_background() == app().colors()["surface2"]; }, 2000));
    // Space, BackSpace, Tab and arrows are not counted; Tab keeps the focus.
    QTest::keyClick(input(), Qt::Key_Space);
    QTest::keyClick(input(), Qt::Key_Backspace);
    QTest::keyClick(input(), Qt::Key_Tab);
    QTest::keyClick(input(), Qt::Key_Left);
    EXPECT_EQ(page_->state().total_chars(), 3);
    EXPECT_EQ(app().focusWidget(), input());
    // Caps Lock: upper-case letters are all wrong.
    key("IS");
    EXPECT_EQ(page_->state().words().at(0).typed, QStringLiteral("ma"));
}

TEST_F(CascadeGameTest, TargetInItsCloudOtherWordsAsText)
{
    start("chat chien", 3);
    page_->advance(2700);  // second spawn after 2.6 s
    ASSERT_EQ(page_->state().words().size(), 2u);
    key("c");
    page_->advance(TICK);
    const auto words = items("word");
    // chat (lower) in its cloud: picture, "c", "h", "at"; chien: plain text.
    ASSERT_GE(words.size(), 5u);
    const int target = page_->state().target_index();
    EXPECT_EQ(page_->state().words().at(std::size_t(target)).text, QStringLiteral("chat"));
    int images = 0;
    QStringList texts;
    for (const CanvasItem* it : words) {
        images += it->kind == ItemKind::Image;
        if (it->kind == ItemKind::Text)
            texts << it->text;
    }
    EXPECT_EQ(images, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("c")));
    EXPECT_TRUE(texts.contains(QStringLiteral("h")));
    EXPECT_TRUE(texts.contains(QStringLiteral("at")));
    EXPECT_TRUE(texts.contains(QStringLiteral("chien")));
}

// With the effects off, or when the learner asks for less motion.
TEST_F(CascadeGameTest, EffectsOffCaughtWordsVanish)
{
    for (const bool less_motion : {false, true}) {
        SCOPED_TRACE(less_motion ? "less motion" : "effects off");
        app().config().set("cascade_anim_each_answer", less_motion);
        app().set_reduce_motion(less_motion);
        start("chat", 1);
        key("chat");
        page_->advance(TICK);
        EXPECT_TRUE(items("particle").empty());
        EXPECT_TRUE(items("word").empty());
        EXPECT_EQ(page_->state().words().size(), 1u);
        page_->advance(TICK);
        EXPECT_TRUE(page_->state().words().empty());
        stop_and_replay();
    }
}

// Two pictures of the scene 200 ms of play apart, after a catch and before the
// next word: the same with less motion, not the same while the catch plays.
TEST_F(CascadeGameTest, LessMotionHoldsTheSceneStillAfterACatch)
{
    app().config().set("cascade_anim_each_answer", true);
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "still" : "moving");
        app().set_reduce_motion(still);
        start("chat", 1);
        key("chat");
        page_->advance(2 * TICK);
        auto& scene = const_cast<Canvas&>(page_->canvas());
        const QImage first = scene.grab().toImage();
        page_->advance(200);
        const QImage second = scene.grab().toImage();
        ASSERT_TRUE(page_->state().words().empty() || !still);
        EXPECT_EQ(first == second, still);
        stop_and_replay();
    }
}

TEST_F(CascadeGameTest, MissesFlashTheGroundAndTheLastOneEndsTheGame)
{
    start("un", 5);
    // A word takes about 9 s to fall on this canvas at level 5; spawns come every 1.5 s.
    int flashes_seen = 0;
    while (page_->state().words_missed() == 0)
        page_->advance(TICK);
    for (const CanvasItem* it : items("ground"))
        flashes_seen += it->kind == ItemKind::Rectangle && it->fill == QColor("#e94560");
    EXPECT_EQ(flashes_seen, 1);
    EXPECT_EQ(page_->hud_text(QStringLiteral("lives")), q("❤❤🖤"));
    EXPECT_EQ(page_->hud_colour(QStringLiteral("missed")), app().colors()["error"]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return items("ground").size() == 3u; }, 2000));  // flash gone
    while (page_->state().running())
        page_->advance(TICK);
    EXPECT_FALSE(page_->timers_active());
    EXPECT_EQ(page_->game_over_panel(), nullptr);  // shown 300 ms later
    ASSERT_TRUE(QTest::qWaitFor([&] { return page_->game_over_panel() != nullptr; }, 2000));
    const GameOverPanel* panel = page_->game_over_panel();
    EXPECT_EQ(panel->title(), q("💀 Game Over"));
    now_ += 65;
    const QStringList figures = panel->figure_values();
    ASSERT_EQ(figures.size(), 5);
    EXPECT_EQ(figures.at(0), QStringLiteral("0"));
    EXPECT_EQ(figures.at(2), QStringLiteral("3"));
    EXPECT_EQ(figures.at(3), QStringLiteral("0.0%"));
    EXPECT_EQ(figures.at(4), QStringLiteral("0s"));  // the clock did not move during the game
    // A late tick does nothing.
    const auto before = page_->state().words().size();
    page_->advance(1000);
    EXPECT_EQ(page_->state().words().size(), before);
}

TEST_F(CascadeGameTest, StopShowsThePanelWithoutFigures)
{
    start("maison chat", 2);
    page_->advance(3300);
    key("m");
    now_ += 12;
    click("cascade_stop");
    EXPECT_FALSE(page_->state().running());
    EXPECT_FALSE(page_->timers_active());
    ASSERT_NE(page_->game_over_panel(), nullptr);
    EXPECT_EQ(page_->game_over_panel()->title(), q("⏹ Partie terminée"));
    EXPECT_TRUE(page_->game_over_panel()->figure_values().isEmpty());
    // The words stay still under the panel; "Rejouer" clears them and shows the splash.
    EXPECT_FALSE(items("word").empty());
    auto* replay = page_->game_over_panel()->findChild<FlatButton*>(QStringLiteral("cascade_replay"));
    ASSERT_NE(replay, nullptr);
    QTest::mouseClick(replay, Qt::LeftButton, {}, replay->rect().center());
    EXPECT_TRUE(page_->splash_shown());
    EXPECT_EQ(page_->game_over_panel(), nullptr);
    EXPECT_EQ(page_->canvas().item_count(), 0);
    // A second game draws its ground again, on the first lesson of the library.
    click("cascade_start");
    EXPECT_EQ(items("ground").size(), 3u);
    EXPECT_TRUE(page_->state().running());
    EXPECT_FALSE(page_->state().pool().isEmpty());
}

TEST_F(CascadeGameTest, FiguresOfAGameOverCountKeysAndTime)
{
    // On a French or German desktop the accuracy keeps its decimal point.
    const clavora::test::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "fr_FR.UTF-8 / de_DE.UTF-8 missing: run scripts/install-deps.sh";
    start("ab", 5);
    key("ab");  // caught: 2 x 10 x 5
    key("x");
    now_ += 125;
    while (page_->state().running())
        page_->advance(TICK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page_->game_over_panel() != nullptr; }, 2000));
    EXPECT_EQ(page_->game_over_panel()->figure_values(),
              QStringList({QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("3"), q("66.7%"),
                           QStringLiteral("2m 5s")}));
}

TEST_F(CascadeGameTest, LeavingThePagePausesTheGameAndAKeyResumesIt)
{
    page_->set_manual_time(false);
    start("maison chat soleil", 5);
    EXPECT_TRUE(page_->timers_active());
    // Real timers: the first word falls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !items("word").empty(); }, 3000));
    const double y0 = page_->state().words().at(0).y;
    ASSERT_TRUE(QTest::qWaitFor([&] { return page_->state().words().at(0).y > y0 + 3; }, 3000));
    const auto target = std::size_t(page_->state().target_index());
    const QString first = page_->state().words().at(target).text.left(2);
    QTest::keyClicks(input(), first);
    now_ += 10;
    app().show_page(QStringLiteral("home"));
    EXPECT_TRUE(page_->state().running());
    EXPECT_TRUE(page_->state().paused());
    EXPECT_FALSE(page_->timers_active());
    const double y1 = page_->state().words().at(0).y;
    // Were a timer left, the word would move within a few ticks.
    EXPECT_FALSE(QTest::qWaitFor([&] { return page_->state().words().at(0).y != y1; }, 5 * TICK));
    now_ += 300;  // five minutes away do not count
    app().show_page(QStringLiteral("cascade"));
    EXPECT_EQ(page_->game_over_panel(), nullptr);
    EXPECT_TRUE(page_->pause_shown());
    // The key that resumes is not typed: the word keeps its two letters.
    key("q");
    EXPECT_FALSE(page_->state().paused());
    EXPECT_FALSE(page_->pause_shown());
    EXPECT_TRUE(page_->timers_active());
    EXPECT_EQ(page_->state().total_chars(), 2);
    EXPECT_EQ(page_->state().words().at(target).typed, first);
    EXPECT_DOUBLE_EQ(page_->state().elapsed(), 10.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page_->state().words().at(0).y > y1; }, 3000));
}

TEST_F(CascadeGameTest, MinimisingPausesAndClosingTheWindowEnds)
{
    start("ab cd", 5);
    key("ab");
    page_->advance(TICK);
    app().showMinimized();
    EXPECT_TRUE(page_->state().paused());
    EXPECT_FALSE(page_->timers_active());
    app().showNormal();
    // A click on the game resumes it, score and lives as they were.
    QTest::mouseClick(const_cast<Canvas*>(&page_->canvas()), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(page_->state().paused());
    EXPECT_EQ(page_->hud_text(QStringLiteral("score")), QStringLiteral("100"));
    EXPECT_EQ(page_->hud_text(QStringLiteral("lives")), q("❤❤❤"));
    // The window going away ends the game.
    app().hide();
    EXPECT_FALSE(page_->state().running());
    EXPECT_FALSE(page_->timers_active());
}

TEST_F(CascadeGameTest, AccuracyRoundsHalfToEvenAsEverywhere)
{
    start("abcdefgh", 1);
    key("abcde");
    key("xyz");  // 5 of 8: 62.5 %
    EXPECT_EQ(page_->hud_text(QStringLiteral("accuracy")), QStringLiteral("62%"));
}

TEST_F(CascadeGameTest, InputFieldShowsItsCursorWhenFocused)
{
    start("maison", 1);
    auto* field = child<CascadeInput>("cascade_input");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    const QImage shown = field->grab().toImage();
    const QRect caret = field->cursor_rect();
    ASSERT_FALSE(caret.isEmpty());
    EXPECT_EQ(caret.left(), CascadeInput::BORDER + CascadeInput::CURSOR_W);
    EXPECT_EQ(QColor(shown.pixel(caret.center())), app().colors()["accent2"]);
    // The border keeps the field's own colour around the text area.
    EXPECT_EQ(QColor(shown.pixel(2, field->height() / 2)), app().colors()["surface2"]);
    EXPECT_EQ(QColor(shown.pixel(caret.center().x(), 2)), app().colors()["surface2"]);
    click("cascade_stop");
    QWidget* other = page_->game_over_panel()->findChild<FlatButton*>(QStringLiteral("cascade_replay"));
    other->setFocus();
    EXPECT_TRUE(field->cursor_rect().isEmpty());
}

namespace {

// Catches ten words of "ab" at level 1, which raises the level.
void catch_ten(CascadeGame* page, InputEntry* input)
{
    for (int i = 0; i < 10; ++i) {
        while (!page->state().wants_word() || page->state().target_index() < 0)
            page->advance(TICK);
        QTest::keyClicks(input, QStringLiteral("ab"));
    }
}

}  // namespace

TEST_F(CascadeGameTest, TenthCatchRaisesTheLevelWithABanner)
{
    start("ab", 1);
    catch_ten(page_, input());
    EXPECT_EQ(page_->state().level(), 2);
    EXPECT_EQ(page_->hud_text(QStringLiteral("level")), q("🚶 Marcheur"));
    auto* banner = page_->findChild<LevelBanner*>();
    ASSERT_NE(banner, nullptr);
    QStringList texts;
    for (ItemId id : banner->canvas()->find_withtag(TagOrId("icon")))
        texts << banner->canvas()->item(id)->text;
    EXPECT_EQ(texts, QStringList(q("🐢")));
    EXPECT_EQ(LevelBanner::banner_text(2), q("-> Niveau 2\n🚶 Marcheur"));
    // Stopping the game closes the banner at its next frame.
    click("cascade_stop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return page_->findChild<LevelBanner*>() == nullptr; }, 2000));
}

// The banner sways and rises on its own 33 ms frames; with less motion two
// pictures 200 ms apart are the same, and it still goes by itself.
TEST_F(CascadeGameTest, LessMotionShowsTheLevelBannerStill)
{
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "still" : "moving");
        app().set_reduce_motion(still);
        start("ab", 1);
        catch_ten(page_, input());
        QPointer<LevelBanner> banner = page_->findChild<LevelBanner*>();
        ASSERT_FALSE(banner.isNull());
        QTest::qWait(100);
        const QImage first = banner->grab().toImage();
        QTest::qWait(200);
        const QImage second = banner->grab().toImage();
        EXPECT_EQ(first == second, still);
        if (still) {  // it goes after its 80 frames all the same
            EXPECT_TRUE(QTest::qWaitFor([&] { return banner.isNull(); }, 5000));
        }
        stop_and_replay();
    }
}

TEST_F(CascadeGameTest, FullScreenButtonFollowsTheMode)
{
    start("chat", 2);
    EXPECT_EQ(page_->fullscreen_button_text(), q("⛶"));
    click("cascade_fullscreen");
    EXPECT_TRUE(app().fullscreen());
    EXPECT_EQ(page_->fullscreen_button_text(), q("✕"));
    app().leave_fullscreen();  // what Escape does
    EXPECT_FALSE(app().fullscreen());
    EXPECT_EQ(page_->fullscreen_button_text(), q("⛶"));
}

TEST_F(CascadeGameTest, LessonsWithoutWordsFallBackOnTheGamesOwnWords)
{
    const char* texts[] = {"", "1234 5678", "!!! ... ???"};
    for (const char* t : texts) {
        start(t, 2);
        EXPECT_EQ(page_->state().pool().size(), 10) << t;
        EXPECT_EQ(page_->state().words().size(), 1u);
        stop_and_replay();
    }
}

TEST_F(CascadeGameTest, AMegabyteLessonStartsAGame)
{
    QString text;
    const QString words = q("le chat noir dort sur le tapis près de la fenêtre ouverte ");
    while (text.size() < (1 << 20))
        text += words;
    page_->set_lesson(Lesson::from_content(QStringLiteral("/x/big.txt"), text));
    click("cascade_start");
    EXPECT_TRUE(page_->state().running());
    EXPECT_EQ(page_->state().pool().size(), 11);  // "le" comes twice
    EXPECT_EQ(page_->state().words().size(), 1u);
}

TEST_F(CascadeGameTest, ResizeRedrawsTheGroundButWordsKeepTheirs)
{
    start("maison", 1);
    const int canvas_h = page_->state().words().at(0).canvas_h;
    EXPECT_EQ(canvas_h, page_->canvas().height());
    app().resize(1024, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page_->canvas().height() != canvas_h; }, 2000));
    const auto ground = items("ground");
    ASSERT_EQ(ground.size(), 3u);
    EXPECT_EQ(ground[0]->coords.at(1).y(), page_->canvas().height());
    EXPECT_EQ(ground[0]->coords.at(0).y(), page_->canvas().height() - GROUND_H);
    EXPECT_EQ(page_->state().words().at(0).canvas_h, canvas_h);
}

TEST_F(CascadeGameTest, HomeButtonLeavesThePanelForTheNextVisit)
{
    start("maison", 1);
    click("cascade_stop");
    auto* home = page_->game_over_panel()->findChild<FlatButton*>(QStringLiteral("cascade_home"));
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home, Qt::LeftButton, {}, home->rect().center());
    EXPECT_EQ(app().current_page(), QStringLiteral("home"));
    app().show_page(QStringLiteral("cascade"));
    ASSERT_NE(page_->game_over_panel(), nullptr);
    EXPECT_TRUE(page_->game_over_panel()->isVisibleTo(page_));
    EXPECT_FALSE(page_->splash_shown());
}

TEST_F(CascadeGameTest, TextsComeFromTheInterfaceLanguage)
{
    const QString previous = current_language();
    set_language(QStringLiteral("en"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    app().build_ui();
    auto* page = app().page<CascadeGame>(QStringLiteral("cascade"));
    ASSERT_NE(page, nullptr);
    QStringList labels;
    for (const QLabel* l : page->findChildren<QLabel*>())
        labels << l->text();
    set_language(previous, QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    EXPECT_TRUE(labels.contains(q("🌧  Cascade mode")));
    EXPECT_TRUE(labels.contains(q("Words fall from the sky — type them before they hit the ground!")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Lives")));
    EXPECT_EQ(page->hud_text(QStringLiteral("level")), q("🐢 Tortoise"));
}
