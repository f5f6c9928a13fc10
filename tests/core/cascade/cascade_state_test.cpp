/*
 * Plays the falling-word game without a window or a real clock: each test starts a CascadeState at
 * a level with a text, spawns words, sends keys and ticks, and compares the figures with values
 * worked out by hand. The Game fixture feeds the state its clock, date, animation option and text
 * measure through callbacks, so a test changes one of them by assigning a member. Spawning and
 * typing need a running game, so start() comes first; words then move, leave or get missed only
 * through tick().
 */
#include "core/cascade/cascade_levels.h"
#include "core/cascade/cascade_state.h"
#include "core/cascade/catch_effect.h"

#include <gtest/gtest.h>

#include <vector>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;

namespace {

// A game on a hand-driven clock and a seeded engine, words measured at 8 px a
// character, on an 800 x 600 canvas.
struct Game : ::testing::Test {
    // These three are declared before state and so are initialised before it; the callbacks read
    // them through this, and a later assignment takes effect at the next call.
    double now = 1000.0;
    bool anim = true;
    QDate today{2026, 6, 1};
    CascadeState state{[this] { return now; }, 7};

    Game()
    {
        state.set_measure([](const QString& t, const QString&, int) { return int(t.size()) * 8; });
        state.set_anim_option([this] { return anim; });
        state.set_today([this] { return today; });
    }

    // Dereferences the pointer from spawn_word, which is null before a game and after its end, so
    // call it only while the game runs.
    const FallingWord& spawn() { return *state.spawn_word(800, 600, QStringLiteral("Mono"), 14); }
    // Gives the first match when the same text falls twice, and -1 when it is absent. word() casts
    // that result to an unsigned index, so it is meant for texts known to be in the list.
    int index_of(const char* text) const
    {
        for (std::size_t i = 0; i < state.words().size(); ++i)
            if (state.words()[i].text == q(text))
                return int(i);
        return -1;
    }
    const FallingWord& word(const char* text) const { return state.words().at(std::size_t(index_of(text))); }
    // Sends each character as both the text and the name of the key, as for a plain letter. Names
    // that differ from the text, such as "BackSpace", need a direct on_key call.
    void type(const char* keys)
    {
        for (const QChar c : q(keys))
            state.on_key(QString(c), QString(c));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            state.tick();
    }
    // Spawns the next word of the pool and types it whole.
    void catch_next()
    {
        const QString text = spawn().text;
        for (const QChar c : text)
            state.on_key(QString(c), QString(c));
    }
};

}  // namespace

TEST_F(Game, StartSetsEveryFigureAndDrawsWordsCyclically)
{
    state.start(3, q("chat chien"));
    EXPECT_TRUE(state.running());
    EXPECT_EQ(state.level(), 3);
    EXPECT_EQ(state.lives(), 3);
    EXPECT_EQ(state.score(), 0);
    // Two distinct words only: the runs as they are, short before medium.
    EXPECT_EQ(state.pool(), QStringList({q("chat"), q("chien")}));
    const char* expected[] = {"chat", "chien", "chat", "chien"};
    for (const char* e : expected)
        EXPECT_EQ(spawn().text, q(e));
    // The index counts the words drawn and does not wrap: 4 after two rounds of a pool of 2.
    EXPECT_EQ(state.pool_idx(), 4);
    now += 12.5;
    EXPECT_DOUBLE_EQ(state.elapsed(), 12.5);
}

TEST_F(Game, SpawnsUpToTheLevelsWordLimit)
{
    // The clock stands still here, so wants_word() turns false because of the number of words, not
    // the time. start() must also empty the list, or the words of the level before would use up
    // the next one's limit.
    for (int level = 1; level <= 5; ++level) {
        state.start(level, q("un deux trois quatre cinq six sept"));
        int spawned = 0;
        while (state.wants_word()) {
            spawn();
            ++spawned;
        }
        EXPECT_EQ(spawned, LEVELS[std::size_t(level - 1)].max_words) << level;
        EXPECT_EQ(state.spawn_interval(), LEVELS[std::size_t(level - 1)].spawn_interval);
    }
}

TEST_F(Game, NewWordsStartAtTheTopInsideTheCanvas)
{
    state.start(5, q("abcdefghijkl mn op"));
    // The column is random, hence 60 rounds. The box is estimated at 9 px a letter plus 96: for 12
    // letters 204 px, so x may reach 800 - 204 - 10 = 586. text_w uses the measured 8 px instead,
    // giving 96.
    for (int i = 0; i < 60; ++i) {
        state.clear_words();
        state.start(5, q("abcdefghijkl mn op"));
        const FallingWord& w = spawn();
        EXPECT_DOUBLE_EQ(w.y, 60.0);
        EXPECT_GE(w.x, 10);
        EXPECT_LE(w.x, 800 - (int(w.text.size()) * 9 + 96) - 10);
        EXPECT_EQ(w.text_w, int(w.text.size()) * 8);
        EXPECT_EQ(w.cloud_h, 14 + 56);
    }
    // A canvas smaller than 400 x 300 is placed as 400 wide and loses words at 240.
    state.clear_words();
    state.start(1, q("ab"));
    // With two letters the box is 2 x 9 + 96 = 114 px wide, so x stays at or below 276 on the
    // assumed 400.
    const FallingWord& small = *state.spawn_word(100, 100, QStringLiteral("Mono"), 14);
    EXPECT_LE(small.x, 400 - (2 * 9 + 96) - 10);
    EXPECT_EQ(small.canvas_h, 300);
    // A word that cannot be measured takes the estimate.
    state.set_measure([](const QString&, const QString&, int) { return -1; });
    EXPECT_EQ(spawn().text_w, 2 * 9);
}

TEST_F(Game, WordsFallAtTheSpeedOfTheCurrentLevel)
{
    for (int level = 1; level <= 5; ++level) {
        // No clear_words() is needed: start() drops the word of the previous level, so index 0 is
        // the new one.
        state.start(level, q("ab"));
        spawn();
        ticks(10);
        EXPECT_NEAR(state.words().at(0).y, 60.0 + 10 * LEVELS[std::size_t(level - 1)].speed, 1e-9);
    }
}

TEST_F(Game, TheLowestWordExpectingTheKeyTakesIt)
{
    // "chat" and "chien" both start with c; the lower one takes it.
    struct Case {
        int ticks_between;  // ticks before the second word appears
        const char* keys;
        const char* chat_typed;
        const char* chien_typed;
    };
    // Traced for "cchhi": c goes to chat, the second c to chien since chat now expects h, the
    // first h to chat as the lower word, the second h to chien since chat expects a, and i to
    // chien. That leaves "ch" and "chi".
    const Case cases[] = {
        {5, "c", "c", ""},                                   // chat fell 5 ticks: it is lower
        {5, "cc", "c", "c"},                                 // the second c goes to the only word still expecting it
        {5, "ch", "ch", ""},       {5, "ccha", "cha", "c"},  // h and a go to the lower word
        {5, "cchhi", "ch", "chi"},                           // i: only chien expects it, chat keeps its ch
        {0, "c", "c", ""},                                   // same height: the earlier word
        {5, "cx", "c", ""},                                  // a wrong key undoes nothing
    };
    for (const Case& c : cases) {
        state.clear_words();
        state.start(1, q("chat chien"));
        spawn();
        // Only chat falls during these ticks, which puts it lower than chien. With 0 ticks both
        // have the same height and the order in the list decides.
        ticks(c.ticks_between);
        spawn();
        ASSERT_EQ(state.target_index(), index_of("chat"));
        type(c.keys);
        EXPECT_EQ(word("chat").typed, q(c.chat_typed)) << c.keys;
        EXPECT_EQ(word("chien").typed, q(c.chien_typed)) << c.keys;
    }
}

TEST_F(Game, AWrongKeyNeverUndoesProgress)
{
    struct Case {
        const char* keys;
        const char* typed;
        int total;
        int correct;
        CascadeState::KeyOutcome last;
    };
    using O = CascadeState::KeyOutcome;
    // total counts every key sent here and correct only those that advanced the word: "mazzzi" is
    // 6 keys with 3 right. The Delete case is split into two literals because "\x7fa" would be
    // read as a single hex escape.
    const Case cases[] = {
        {"ma", "ma", 2, 2, O::Advanced},
        {"maz", "ma", 3, 2, O::Wrong},
        {"mazzzi", "mai", 6, 3, O::Advanced},
        {"MAISON", "", 6, 0, O::Wrong},  // Caps Lock: every letter is wrong
        {"m\x7f"
         "a",
         "ma", 3, 2, O::Advanced},  // Delete is a wrong key
        {"maison", "maison", 6, 6, O::Caught},
    };
    for (const Case& c : cases) {
        state.clear_words();
        state.start(2, q("maison"));
        spawn();
        CascadeState::KeyResult r;
        for (const QChar ch : q(c.keys))
            r = state.on_key(QString(ch), QString(ch));
        // A caught word stays in the list until its effect is over, so index 0 is still valid
        // after "maison" is complete.
        EXPECT_EQ(state.words().at(0).typed, q(c.typed)) << c.keys;
        EXPECT_EQ(state.total_chars(), c.total) << c.keys;
        EXPECT_EQ(state.correct_chars(), c.correct) << c.keys;
        EXPECT_EQ(r.outcome, c.last) << c.keys;
        EXPECT_EQ(state.score(), c.last == O::Caught ? 120 : 0) << c.keys;  // 6 letters x 10 x level 2
        EXPECT_EQ(state.lives(), 3);
    }
}

TEST_F(Game, IgnoredKeysAreNotCounted)
{
    state.start(1, q("maison"));
    spawn();
    // Some keys arrive with no text and some with a control character or a space. None may reach
    // the accuracy count, unlike Delete, which counts as wrong.
    const struct {
        const char* ch;
        const char* name;
    } keys[] = {{"", "Shift_L"},  {"", "F5"},         {"\b", "BackSpace"}, {"\t", "Tab"},
                {"\r", "Return"}, {"\x1b", "Escape"}, {"", "Left"},        {"", "Right"},
                {"", "Up"},       {"", "Down"},       {" ", "space"}};
    for (const auto& k : keys)
        EXPECT_EQ(state.on_key(q(k.ch), q(k.name)).outcome, CascadeState::KeyOutcome::Ignored) << k.name;
    EXPECT_EQ(state.total_chars(), 0);
    // Stopping keeps the words in the list but makes even the right letter an ignored key.
    state.stop();
    EXPECT_EQ(state.on_key(q("m"), q("m")).outcome, CascadeState::KeyOutcome::Ignored);
    EXPECT_EQ(state.total_chars(), 0);
    EXPECT_TRUE(state.words().at(0).typed.isEmpty());
}

TEST_F(Game, EveryTenthCatchRaisesTheLevelUpToFive)
{
    struct Case {
        int start_level;
        int catches;
        int level;
        std::vector<int> levels_left;  // banners, in order
    };
    // Traced for 3 and 20 catches: ten words at 2 x 10 x 3 = 60 points, then ten at 80, make 1400,
    // and the level goes from 3 to 4 to 5. From level 4, the 20th and 30th catches leave no
    // further banner because 5 is the top.
    const Case cases[] = {
        {1, 9, 1, {}},   {1, 10, 2, {1}}, {3, 10, 4, {3}}, {3, 20, 5, {3, 4}},
        {4, 10, 5, {4}}, {4, 30, 5, {4}}, {5, 20, 5, {}},  {1, 45, 5, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        state.clear_words();
        state.start(c.start_level, q("ab"));
        std::vector<int> left;
        int expected_score = 0;
        for (int i = 0; i < c.catches; ++i) {
            const int level_before = state.level();
            // With animation on, earlier catches are still in the list playing their effect, so
            // the keys below must skip them and go to this new word.
            spawn();
            state.on_key(q("a"), q("a"));
            const CascadeState::KeyResult r = state.on_key(q("b"), q("b"));
            ASSERT_EQ(r.outcome, CascadeState::KeyOutcome::Caught);
            expected_score += 2 * 10 * level_before;  // the level before the level-up
            // level_left holds the level just finished and is 0 when the catch did not raise it.
            if (r.level_left)
                left.push_back(r.level_left);
            ticks(2);  // room for the next word
        }
        EXPECT_EQ(state.level(), c.level) << c.start_level << "/" << c.catches;
        EXPECT_EQ(left, c.levels_left) << c.start_level << "/" << c.catches;
        EXPECT_EQ(state.words_caught(), c.catches);
        EXPECT_EQ(state.score(), expected_score);
    }
}

TEST_F(Game, ThreeMissesEndTheGameOnce)
{
    state.start(5, q("un deux trois quatre cinq six"));
    // Three words at once, the fourth a bit later.
    spawn();
    spawn();
    spawn();
    ticks(10);
    spawn();
    // 1.5 px a tick; the strip's top is at 540, the box 70 high: 410 px to fall.
    int first_missing_tick = 0;
    // The bound of 400 ticks only keeps a word that never lands from hanging the test; the game
    // itself ends the loop.
    for (int t = 1; t <= 400 && state.running(); ++t) {
        const CascadeState::TickResult r = state.tick();
        if (r.missed && !first_missing_tick) {
            first_missing_tick = t;
            // Three words lost in one tick take all three lives together, and game_over is
            // reported once, in that same tick.
            EXPECT_EQ(r.missed, 3);  // the three first words together
            EXPECT_TRUE(r.game_over);
        }
    }
    EXPECT_EQ(first_missing_tick, 264);  // 410 / 1.5 = 273.3, less the 10 ticks already fallen
    EXPECT_FALSE(state.running());
    EXPECT_EQ(state.lives(), 0);
    EXPECT_EQ(state.words_missed(), 3);
    // A late tick changes nothing: the fourth word stays where it is.
    const double y = state.words().at(0).y;
    const CascadeState::TickResult late = state.tick();
    EXPECT_EQ(late.missed, 0);
    EXPECT_FALSE(late.game_over);
    EXPECT_EQ(state.words().at(0).y, y);
    EXPECT_EQ(state.spawn_word(800, 600, q("Mono"), 14), nullptr);
}

TEST_F(Game, MissesOneByOneCostOneLifeEach)
{
    state.start(5, q("ab"));
    int game_overs = 0;
    for (int miss = 1; miss <= 3; ++miss) {
        spawn();
        CascadeState::TickResult r;
        // Runs until the word is lost, which takes a running game. The third miss ends both the
        // game and the outer loop, so spawn() is not called on a stopped state.
        while (!r.missed)
            r = state.tick();
        game_overs += r.game_over;
        EXPECT_EQ(state.lives(), 3 - miss);
        EXPECT_EQ(state.words_missed(), miss);
        EXPECT_TRUE(state.words().empty());
    }
    EXPECT_EQ(game_overs, 1);
    EXPECT_FALSE(state.running());
}

TEST_F(Game, CaughtWordsLeaveAfterTheirEffect)
{
    struct Case {
        bool anim;
        int ticks_in_list;
        int frames_drawn;
    };
    // With animation the callback sees frames 0 to 46, thus 47 ticks. Without it the word still
    // stays for 2 ticks but is not drawn.
    const Case cases[] = {{true, 47, 47}, {false, 2, 0}};
    for (const Case& c : cases) {
        anim = c.anim;
        state.clear_words();
        state.start(1, q("ab"));
        spawn();
        type("ab");
        ASSERT_TRUE(state.words().at(0).exploding);
        // The option is kept on the word itself, so the effect does not have to ask for it at each
        // frame.
        EXPECT_EQ(state.words().at(0).anim_enabled, c.anim);
        std::vector<int> frames;
        int ticks_in_list = 0;
        while (!state.words().empty()) {
            state.tick([&](const FallingWord& w, bool target) {
                EXPECT_FALSE(target);
                frames.push_back(w.explode_t);
            });
            ++ticks_in_list;
            // Ends the test if a caught word never leaves the list.
            ASSERT_LT(ticks_in_list, 100);
        }
        EXPECT_EQ(ticks_in_list, c.ticks_in_list) << c.anim;
        ASSERT_EQ(int(frames.size()), c.frames_drawn);
        if (!frames.empty()) {
            EXPECT_EQ(frames.front(), 0);
            EXPECT_EQ(frames.back(), 46);
        }
    }
}

TEST_F(Game, TickDrawsFallingWordsWithTheTarget)
{
    state.start(3, q("chat chien"));
    spawn();
    // Three ticks of head start make chat the lower word and so the target for the c that both
    // expect.
    ticks(3);
    spawn();
    std::vector<std::pair<QString, bool>> drawn;
    state.tick([&](const FallingWord& w, bool target) { drawn.emplace_back(w.text, target); });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], std::make_pair(q("chat"), true));
    EXPECT_EQ(drawn[1], std::make_pair(q("chien"), false));
    type("chat");
    drawn.clear();
    state.tick([&](const FallingWord& w, bool target) { drawn.emplace_back(w.text, target); });
    // The caught word draws its effect; the other word becomes the target.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], std::make_pair(q("chat"), false));
    EXPECT_EQ(drawn[1], std::make_pair(q("chien"), true));
    // The callback runs before the frame number goes up: the first tick draws frame 0 and leaves 1
    // behind.
    EXPECT_EQ(state.words().at(0).explode_t, 1);
}

TEST_F(Game, CaughtWordsTakeAnEffectOfTheSeason)
{
    struct Case {
        QDate day;
        bool noel;
    };
    const Case cases[] = {{QDate(2026, 12, 14), false}, {QDate(2026, 12, 15), true}, {QDate(2026, 12, 31), true},
                          {QDate(2027, 1, 1), true},    {QDate(2027, 1, 8), true},   {QDate(2027, 1, 9), false},
                          {QDate(2026, 7, 14), false}};
    for (const Case& c : cases) {
        today = c.day;
        QSet<QString> seen;
        // 150 draws are meant to bring up each of the 7 or 9 effects at least once; the fixed seed
        // makes the result the same on every run. start() must leave the random engine where it
        // is, or each round would repeat the same pick.
        for (int i = 0; i < 150; ++i) {
            state.clear_words();
            state.start(1, q("ab"));
            spawn();
            type("ab");
            seen.insert(state.words().at(0).explode_variant);
        }
        QSet<QString> expected;
        for (const char* k : variants(c.day))
            expected.insert(QString::fromLatin1(k));
        // Equality checks both directions: no effect of the season is left out and none from the
        // other season slips in.
        EXPECT_EQ(seen, expected) << qPrintable(c.day.toString());
        EXPECT_EQ(seen.contains(q("pere_noel")), c.noel);
        EXPECT_EQ(seen.contains(q("pluie")), !c.noel);
    }
}

TEST_F(Game, NothingHappensBeforeAGame)
{
    EXPECT_FALSE(state.running());
    EXPECT_FALSE(state.wants_word());
    EXPECT_EQ(state.spawn_word(800, 600, q("Mono"), 14), nullptr);
    EXPECT_EQ(state.tick().missed, 0);
    EXPECT_EQ(state.on_key(q("a"), q("a")).outcome, CascadeState::KeyOutcome::Ignored);
    EXPECT_DOUBLE_EQ(state.elapsed(), 0.0);
    // With no key counted the accuracy is 0 rather than a division by zero.
    EXPECT_DOUBLE_EQ(state.accuracy(), 0.0);
}

TEST_F(Game, AccuracyOfTheCountedKeys)
{
    state.start(1, q("maison"));
    spawn();
    // m, a, i and s advance the word and the two x do not: 4 / 6 is 66.67 percent.
    type("mxaixs");  // 4 right of 6
    EXPECT_NEAR(state.accuracy(), 66.6667, 1e-3);
}
