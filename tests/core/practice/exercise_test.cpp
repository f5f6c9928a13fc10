/*
 * Drives one Exercise by hand, from raw text to stored session values. A text goes in through
 * set_text, which normalises it and resets the attempt, and keys then go in through on_key or
 * on_vkb_click. The records, counters, clock and result are read back after them. Time is a plain
 * number that the tests set themselves, so durations and speeds are exact figures. A wrong key
 * prints an ERR line to standard output, which the tests either capture and compare or silence.
 * Text normalisation, the metric formats and the quoted form of a character are checked as free
 * functions, without an exercise.
 */
#include "core/practice/char_repr.h"

#include "support/console_capture.h"
#include "core/practice/exercise.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <climits>
#include <random>
#include <string>
#include <vector>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;
using clavora::testing::QuietStdout;

namespace {

// Beside the UTF-8 one: texts given by code point.
using clavora::testing::q;
// Overload for code-point strings such as the result of normalize_text. The using-declaration
// above it is needed: without it this q would hide the UTF-8 one from the code inside this
// namespace, lesson_10_body for one.
QString q(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

// An exercise on a hand-driven clock.
struct Typing : ::testing::Test {
    // Time in seconds. It is declared before ex so that it has its value when ex is constructed,
    // and the lambda reads it at each call, so assigning it moves the exercise's clock.
    double now = 100.0;
    Exercise ex{[this] { return now; }};

    // Types each character of `s` (UTF-8) as a plain key whose name is the character.
    void type(const char* s, double step = 0.0)
    {
        // Split by code point, not by byte or UTF-16 unit, so that "é" or an emoji is one key
        // press.
        const std::u32string u = QString::fromUtf8(s).toStdU32String();
        for (char32_t c : u) {
            // The step comes before the key, and the clock starts at the first key. Typing "abxd"
            // with step 1.0 from 100 puts the keys at 101 to 104, so the attempt lasts 3 s, not 4.
            now += step;
            const QString ch = QString::fromUcs4(&c, 1);
            // Accepted does not mean correct: a wrong character passes here too. A failed
            // assertion leaves only this helper, and the calling test goes on.
            ASSERT_TRUE(ex.on_key(ch, ch).accepted()) << ch.toStdString();
        }
    }

    // The correct records counted by walking the list.
    int walked_correct() const
    {
        // Recounted from the records on purpose, to have a figure that does not depend on the
        // count the exercise keeps up to date.
        int n = 0;
        for (std::size_t i = 0; i < ex.record_count(); ++i)
            n += ex.record(i).correct ? 1 : 0;
        return n;
    }
};

// Code with indented lines, two blank lines and a final line feed. The \\n inside the printf line
// is a backslash and an n, two characters to type, and must survive normalisation.
QString lesson_10_body()
{
    const QStringList lines{
        q("int main() {"),
        q("    printf(\"Hello, World!\\n\");"),
        q("    return 0;"),
        q("}"),
        QString(),
        q("def calculate(x, y):"),
        q("    result = x + y * 2"),
        q("    return result"),
        QString(),
        q("SELECT * FROM users WHERE id = 42;"),
        q("git commit -m \"fix: corrected bug #123\""),
    };
    // join puts line feeds only between lines, so the last one is added here; it is the one that
    // the length check in the test subtracts.
    return lines.join(u'\n') + u'\n';
}

}  // namespace

// ---------------------------------------------------------------- normalisation

TEST(NormalizeText, CollapsesLineFeedsAndSpacesAndTrimsTheEnds)
{
    // Both sides are given as QString, so the UTF-32 result is converted back before the
    // comparison.
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases{
        {q("ab\n\n\ncd  ef \n"), q("ab cd ef")},
        {q("\n\n\n\n"), QString()},
        {q(" \t\u00a0\r\n\f "), QString()},
        {QString(), QString()},
        {q("a\tb"), q("a b")},                       // no key types a tab: it is a space
        {q("a \t\tb"), q("a b")},                    // and joins the run of spaces
        {q("x\v\x1fy\u0085z"), q("x y z")},          // so are the other white-space controls
        {q("a\u00a0\u00a0b"), q("a\u00a0\u00a0b")},  // no-break spaces inside stay
        {q("\u00a0\t a  b \u2003"), q("a b")},       // any white space trimmed at the ends
        {q("a \n \n b"), q("a b")},                  // mixed runs become one space
        {q("a\n\tb"), q("a b")},                     // a line indented with a tab
        {q("😀\n\n😀"), q("😀 😀")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q(normalize_text(c.in)), c.out) << c.in.toStdString();
}

TEST(NormalizeText, IndentedCodeBecomesOneLine)
{
    const QString body = lesson_10_body();
    // The eleven lines hold 188 characters, and the 10 line feeds between them make 198.
    ASSERT_EQ(body.size() - 1, 198);  // the body as the lesson counts it, without its last line end
    const std::u32string t = normalize_text(body);
    // From the 188 characters, the four indents of 4 go, leaving 172. The nine lines that are not
    // blank are then joined by 8 single spaces, which gives 180.
    EXPECT_EQ(t.size(), 180u);
    EXPECT_EQ(q(t), q("int main() { printf(\"Hello, World!\\n\"); return 0; } def calculate(x, y): "
                      "result = x + y * 2 return result SELECT * FROM users WHERE id = 42; "
                      "git commit -m \"fix: corrected bug #123\""));
}

// ---------------------------------------------------------------- key acceptance

TEST_F(Typing, BlankTextIgnoresEveryKey)
{
    // This text normalises to nothing, so there is no position to type at. The attempt must stay
    // Ready instead of starting or counting as finished at once.
    ex.set_text(q("\n\n   \n"));
    EXPECT_TRUE(ex.text().empty());
    EXPECT_FALSE(ex.on_key(q("a"), q("a")).accepted());
    EXPECT_FALSE(ex.on_key(q(" "), q("space")).accepted());
    EXPECT_FALSE(ex.on_backspace());
    EXPECT_EQ(ex.state(), ExerciseState::Ready);
    EXPECT_FALSE(ex.start_time().has_value());
    EXPECT_EQ(ex.total_keystrokes(), 0);
    EXPECT_FALSE(ex.result().has_value());
}

TEST_F(Typing, IgnoredKeysRecordNothingAndDoNotStartTheClock)
{
    // The text starts with 'a', the character most cases send. If a key name were not checked, the
    // key would be taken as correct and the position would move.
    ex.set_text(q("abc"));
    struct Case {
        QString ch;
        QString name;
    };
    // The character and the key name are judged separately: some cases have a bad character under
    // a plain name, others a good character under a name that types nothing.
    std::vector<Case> cases{
        {QString(), q("a")},       // no character
        {q("ab"), q("a")},         // two characters
        {q("\x01"), q("a")},       // control character
        {q("\x7f"), q("Delete")},  // Delete: code 127 caught by its name
        {q("\t"), q("Tab")},         {q("\r"), q("Return")},
        {q("\x1b"), q("Escape")},    {q("^"), q("dead_circumflex")},
        {q("a"), q("dead_acute")},   {q("@"), q("ISO_Level3_Shift")},
        {q("a"), q("ISO_Left_Tab")}, {QString(QChar(0xd83d)), q("a")},  // lone surrogate
        {q("😀a"), q("a")},                                              // emoji plus a letter: two characters
    };
    for (const char* name : {"BackSpace", "Tab",   "Return", "Escape",  "Left",    "Right",   "Up",     "Down",
                             "Home",      "End",   "Delete", "F1",      "F2",      "F3",      "F4",     "F5",
                             "F6",        "F7",    "F8",     "F9",      "F10",     "F11",     "F12",    "Control_L",
                             "Control_R", "Alt_L", "Alt_R",  "Shift_L", "Shift_R", "Super_L", "Super_R"})
        cases.push_back({q("a"), q(name)});  // even with a printable character
    for (const auto& c : cases) {
        const KeyOutcome o = ex.on_key(c.ch, c.name);
        // Compared by kind, so an outcome of another sort, such as a caps toggle, fails as well.
        EXPECT_EQ(o.kind, KeyOutcome::Kind::Ignored) << c.name.toStdString();
    }
    EXPECT_EQ(ex.current_pos(), 0u);
    EXPECT_EQ(ex.total_keystrokes(), 0);
    EXPECT_EQ(ex.state(), ExerciseState::Ready);
    EXPECT_FALSE(ex.start_time().has_value());
    // Names close to ignored ones are ordinary keys.
    EXPECT_TRUE(ex.on_key(q("a"), q("a")).accepted());
    // The ignored function keys stop at F12. F13 counts as an ordinary key, and its character 'b'
    // is what the second position expects.
    EXPECT_TRUE(ex.on_key(q("b"), q("F13")).accepted());
}

TEST_F(Typing, CapsLockBeforeTheFirstKeyTogglesOnly)
{
    ex.set_text(q("ab"));
    EXPECT_EQ(ex.on_key(QString(), q("Caps_Lock")).kind, KeyOutcome::Kind::CapsToggle);
    // Sent with the right character for position 0, to show that the key name decides before the
    // character is looked at.
    EXPECT_EQ(ex.on_key(q("a"), q("Caps_Lock")).kind, KeyOutcome::Kind::CapsToggle);
    EXPECT_EQ(ex.state(), ExerciseState::Ready);
    EXPECT_FALSE(ex.start_time().has_value());
    EXPECT_EQ(ex.current_pos(), 0u);
}

TEST_F(Typing, FirstAcceptedKeyStartsTheClockAndAWrongKeyAdvances)
{
    ex.set_text(q("ab"));
    // The wrong key prints its ERR line; capturing it and dropping the text keeps the test output
    // readable.
    clavora::testing::capture_stdout();
    const KeyOutcome first = ex.on_key(q("x"), q("x"));
    clavora::testing::captured_stdout();
    EXPECT_TRUE(first.accepted());
    EXPECT_TRUE(first.started);
    EXPECT_FALSE(first.correct);
    // start_time is an optional: an empty one compares unequal to any number, so this also checks
    // that it is set.
    EXPECT_EQ(ex.start_time(), 100.0);
    EXPECT_EQ(ex.state(), ExerciseState::Running);
    EXPECT_EQ(ex.current_pos(), 1u);
    // In this default mode a wrong key fills its position, so the next key is compared with 'b'
    // and can end the text.
    EXPECT_EQ(ex.errors(), 1);

    now = 101;
    const KeyOutcome second = ex.on_key(q("b"), q("b"));
    EXPECT_FALSE(second.started);
    EXPECT_TRUE(second.correct);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(ex.start_time(), 100.0);  // the clock started once
    EXPECT_EQ(ex.end_time(), 101.0);
}

TEST_F(Typing, ShiftedLetterIsWrongAndFlashesTheLowerCaseKey)
{
    ex.set_text(q("a"));
    clavora::testing::capture_stdout();
    const KeyOutcome o = ex.on_key(q("A"), q("A"));
    const std::string out = clavora::testing::captured_stdout();
    EXPECT_TRUE(o.accepted());
    EXPECT_FALSE(o.correct);
    EXPECT_EQ(o.expected, U'a');
    EXPECT_EQ(o.typed, U'A');
    // The typed text keeps its capital while the key to flash is given in lower case, so the two
    // fields must not be swapped.
    EXPECT_EQ(o.typed_text, q("A"));
    EXPECT_EQ(o.flash_key, q("a"));
    // pos counts from 0, exp and got are in quoted form, sym is the key name passed to on_key, and
    // ord is the code point in decimal, 65 for 'A'.
    EXPECT_EQ(out, "ERR pos=0 exp='a' got='A' sym=A ord=65\n");
    const KeystrokeRecord r = ex.record(0);
    EXPECT_EQ(r.expected, U'a');
    EXPECT_EQ(r.typed, U'A');
    EXPECT_FALSE(r.correct);
}

// No key types a tab, so a tab in the text is a space: the space bar types
// it, and the Tab key is ignored (it costs no error).
TEST_F(Typing, ATabInTheTextIsTypedWithTheSpaceBar)
{
    ex.set_text(q("a\tb"));
    ASSERT_EQ(ex.length(), 3u);
    type("a");
    // The ignored Tab leaves the position at 1, so the space bar that follows still meets the
    // space.
    EXPECT_FALSE(ex.on_key(q("\t"), q("Tab")).accepted());
    clavora::testing::capture_stdout();
    const KeyOutcome o = ex.on_key(q(" "), q("space"));
    const std::string out = clavora::testing::captured_stdout();
    EXPECT_TRUE(o.accepted());
    EXPECT_TRUE(o.correct);
    EXPECT_EQ(ex.current_pos(), 2u);
    // No ERR line at all, which confirms from the output that the key was right.
    EXPECT_EQ(out, "");
    EXPECT_EQ(ex.errors(), 0);
}

TEST_F(Typing, AccentedAndOtherPrintableCharactersComparedExactly)
{
    // Three characters: é, an apostrophe and one backslash. Only the apostrophe is typed
    // correctly, so the output has lines for positions 0 and 2 and none for 1.
    ex.set_text(q("é'\\"));
    clavora::testing::capture_stdout();
    ex.on_key(q("e"), q("e"));
    ex.on_key(q("'"), q("apostrophe"));
    ex.on_key(q("/"), q("slash"));
    const std::string out = clavora::testing::captured_stdout();
    // The quoted form doubles a backslash, and the C++ literal doubles it again, hence four in the
    // source for two in the output.
    EXPECT_EQ(out,
              "ERR pos=0 exp='é' got='e' sym=e ord=101\n"
              "ERR pos=2 exp='\\\\' got='/' sym=slash ord=47\n");
    EXPECT_EQ(ex.errors(), 2);
    EXPECT_EQ(ex.correct_count(), 1);
}

TEST_F(Typing, EmojiAndOtherAstralCharactersAreOneStepEach)
{
    ex.set_text(q("😀a𝄞"));
    // Three code points, although the same text takes five UTF-16 units in a QString. Positions
    // and records count code points.
    ASSERT_EQ(ex.length(), 3u);
    const KeyOutcome o = ex.on_key(q("😀"), q("emoji"));
    EXPECT_TRUE(o.correct);
    EXPECT_EQ(o.typed, U'😀');
    EXPECT_EQ(o.flash_key, q("😀"));
    type("a");
    clavora::testing::capture_stdout();
    const KeyOutcome wrong = ex.on_key(q("😀"), q("emoji"));
    const std::string out = clavora::testing::captured_stdout();
    EXPECT_FALSE(wrong.correct);
    EXPECT_TRUE(wrong.finished);
    EXPECT_EQ(ex.record_count(), 3u);
    // ord is the whole code point, 128512 or U+1F600, not one half of a surrogate pair.
    EXPECT_EQ(out, "ERR pos=2 exp='𝄞' got='😀' sym=emoji ord=128512\n");
}

TEST_F(Typing, KeysAfterTheFinishAreIgnored)
{
    ex.set_text(q("a"));
    type("a");
    EXPECT_EQ(ex.state(), ExerciseState::Finished);
    EXPECT_FALSE(ex.on_key(q("a"), q("a")).accepted());
    // The refused key is not counted either, so the figures of a finished attempt stay as they
    // were.
    EXPECT_EQ(ex.total_keystrokes(), 1);
}

// ---------------------------------------------------------------- erase

TEST_F(Typing, BackspaceOnlyWhileRunning)
{
    ex.set_text(q("ab"));
    EXPECT_FALSE(ex.on_backspace());  // before the first key
    EXPECT_EQ(ex.state(), ExerciseState::Ready);
    EXPECT_FALSE(ex.start_time().has_value());

    type("a");
    EXPECT_TRUE(ex.on_backspace());
    EXPECT_FALSE(ex.on_backspace());  // position 0 again
    // Erasing removes the record but not the keystroke, and does not bring the attempt back to
    // Ready.
    EXPECT_EQ(ex.total_keystrokes(), 1);
    EXPECT_EQ(ex.state(), ExerciseState::Running);

    // The erasure left the text empty, so both letters are typed again, and the second one
    // finishes it.
    type("ab");
    ASSERT_EQ(ex.state(), ExerciseState::Finished);
    EXPECT_FALSE(ex.on_backspace());  // after the finish
    EXPECT_EQ(ex.current_pos(), 2u);
    EXPECT_EQ(ex.correct_count(), 2);
}

TEST_F(Typing, CorrectCountFollowsEveryAppendAndErase)
{
    // A long random walk of right keys, wrong keys and erasures on a text
    // with astral characters: the kept count always equals a walk of the records.
    const QString text = q("Le 😀 chat dort, l'été sur le tapis: a\tb\u00a0c 𝄞 fin.");
    ex.set_text(text);
    // Taken after normalisation, because positions index this text and not the one passed in.
    const std::u32string t = ex.text();
    // The fixed seed gives the same walk on each run, so a failing step number can be reproduced.
    std::mt19937 rng(7);
    int keystrokes = 0;
    int errors = 0;
    const QuietStdout quiet;
    // Seven draws in ten add a character and three erase one, so the walk moves forward about 0.4
    // position a step and ends long before the 5000 limit, which only guards against an endless
    // loop.
    for (int step = 0; step < 5000 && !ex.finished(); ++step) {
        // 0 to 2 erases, 3 to 6 types the right key, 7 to 9 a wrong one. At position 0 there is
        // nothing to erase, so a low draw types the right key instead.
        const int r = int(rng() % 10);
        if (r < 3 && ex.current_pos() > 0) {
            EXPECT_TRUE(ex.on_backspace());
        } else {
            const char32_t expected = t[ex.current_pos()];
            char32_t c = expected;
            if (r >= 7 || c < 32)  // a tab cannot be typed: any key there is wrong
                c = c == U'x' ? U'y' : U'x';
            ASSERT_TRUE(ex.on_key(QString::fromUcs4(&c, 1), q("k")).accepted());
            ++keystrokes;
            errors += c != expected ? 1 : 0;
        }
        // Checked after each step, so a count that goes wrong is caught at the key or erasure that
        // caused it, not at the end.
        ASSERT_EQ(ex.correct_count(), walked_correct()) << "step " << step;
        ASSERT_EQ(ex.current_pos(), ex.record_count());
    }
    // The local totals never go down on an erasure, and neither may those of the exercise.
    EXPECT_EQ(ex.total_keystrokes(), keystrokes);
    EXPECT_EQ(ex.errors(), errors);
    EXPECT_GT(errors, 0);
}

// ---------------------------------------------------------------- measures

TEST_F(Typing, MetricsWaitForTheSecondKeyAtLeastATenthLater)
{
    ex.set_text(q("abcdefghij"));
    EXPECT_FALSE(ex.metrics_update().has_value());  // before any key
    // The clock starts at exactly 0, so a start time of zero must not be mistaken for an attempt
    // not yet started.
    now = 0.0;
    type("a");
    EXPECT_FALSE(ex.metrics_update().has_value());  // the first key shows nothing
    now = 0.05;
    type("b");
    EXPECT_FALSE(ex.metrics_update().has_value());  // 0.05 s: still too early
    now = 0.1;
    {
        const QuietStdout quiet;
        type("x");
    }
    const auto m = ex.metrics_update();  // 0.1 s after the first key
    ASSERT_TRUE(m.has_value());
    // 2 correct characters in 0.1 s are 20 a second, or 1200 a minute; wpm is a fifth of that.
    // Accuracy is 2 right out of 3 keys, and progress 3 of 10 positions.
    EXPECT_EQ(m->cpm, 1200);  // 2 correct in 0.1 s
    EXPECT_EQ(m->wpm, 240);
    EXPECT_NEAR(m->accuracy, 200.0 / 3.0, 1e-9);
    EXPECT_EQ(m->errors, 1);
    EXPECT_EQ(m->progress, 30);
    const MetricTexts t = MetricTexts::from(*m);
    EXPECT_EQ(t.cpm_val, q("1200"));
    EXPECT_EQ(t.wpm_val, q("240"));
    EXPECT_EQ(t.acc_val, q("66.7%"));
    EXPECT_EQ(t.err_val, q("1"));
    EXPECT_EQ(t.prog_val, q("30%"));
    EXPECT_STREQ(accuracy_color_key(m->accuracy).name(), "error");
}

TEST_F(Typing, ProgressIsTheExactWholePercent)
{
    std::string text(100, 'a');
    ex.set_text(q(text.c_str()));
    type(std::string(29, 'a').c_str(), 0.1);
    EXPECT_EQ(ex.metrics().progress, 29);  // not 28 from 29 / 100 * 100 in floating point
}

TEST(MetricFormats, ResetTextsAndFormatsTable)
{
    // The reset accuracy reads "100%" without a decimal, unlike format_accuracy, which gives
    // "100.0%" for the same value.
    const MetricTexts r = MetricTexts::reset();
    EXPECT_EQ(QStringList({r.cpm_val, r.wpm_val, r.acc_val, r.err_val, r.time_val, r.prog_val}),
              QStringList({q("0"), q("0"), q("100%"), q("0"), q("0:00"), q("0%")}));

    struct Clock {
        double s;
        const char* text;
    };
    // Seconds are cut, not rounded: 59.9 stays "0:59". Minutes do not roll over into hours, so
    // 3725 s is "62:05", and a negative time shows as zero.
    for (const Clock& c : {Clock{0, "0:00"}, Clock{0.49, "0:00"}, Clock{9.99, "0:09"}, Clock{59.9, "0:59"},
                           Clock{60, "1:00"}, Clock{65.9, "1:05"}, Clock{3725, "62:05"}, Clock{-1, "0:00"}})
        EXPECT_EQ(format_clock(c.s), q(c.text)) << c.s;

    struct Acc {
        double a;
        const char* text;
        const char* colour;
    };
    // The colour follows the exact value and not the rounded text: 94.99 and 95 both read "95.0%",
    // yet only 95 is a success. Likewise 79.96 reads "80.0%" but is below the limit of 80 for a
    // warning.
    for (const Acc& c : {Acc{100, "100.0%", "success"}, Acc{95, "95.0%", "success"}, Acc{94.99, "95.0%", "warning"},
                         Acc{80, "80.0%", "warning"}, Acc{79.96, "80.0%", "error"}, Acc{97.5, "97.5%", "success"},
                         Acc{0, "0.0%", "error"}}) {
        EXPECT_EQ(format_accuracy(c.a), q(c.text)) << c.a;
        EXPECT_STREQ(accuracy_color_key(c.a).name(), c.colour) << c.a;
    }
}

TEST_F(Typing, ClockTextOnlyWhileRunning)
{
    ex.set_text(q("abc"));
    EXPECT_FALSE(ex.clock_text().has_value());
    type("a");
    now += 0.4;
    EXPECT_EQ(ex.clock_text(), q("0:00"));
    // The clock is now 65.9 s past the first key, which is cut to 1:05.
    now += 65.5;
    EXPECT_EQ(ex.clock_text(), q("1:05"));
    type("bc");
    EXPECT_FALSE(ex.clock_text().has_value());  // the tick chain ends at the finish
}

// ---------------------------------------------------------------- finish

TEST_F(Typing, ErasedErrorStillCountsButLeavesNoWrongCharacter)
{
    // The lesson is set so that the refusal to store at the end can only come from the short
    // duration.
    ex.set_lesson(q("Deux lettres"), q("ab.txt"));
    ex.set_text(q("ab"));
    clavora::testing::capture_stdout();
    // The wrong x falls at 100.5, the erasure at 101, then a at 101.5 and b at 102: 1.5 s from
    // first key to last. The erased x still weighs on accuracy, 2 right out of 3 keys.
    type("x", 0.5);
    clavora::testing::captured_stdout();
    now += 0.5;
    EXPECT_TRUE(ex.on_backspace());
    type("ab", 0.5);
    ASSERT_TRUE(ex.result().has_value());
    const ExerciseResult& r = *ex.result();
    EXPECT_EQ(ex.errors(), 1);
    EXPECT_EQ(ex.total_keystrokes(), 3);
    EXPECT_EQ(ex.correct_count(), 2);
    EXPECT_EQ(format_accuracy(r.accuracy), q("66.7%"));
    EXPECT_EQ(r.wrong_left, 0);
    EXPECT_TRUE(r.congratulate());
    EXPECT_DOUBLE_EQ(r.elapsed, 1.5);
    EXPECT_EQ(r.cpm, 80);  // 2 correct in 1.5 s
    EXPECT_EQ(r.wpm, 16);
    EXPECT_FALSE(r.store);  // 1.5 s is too short to keep
}

TEST_F(Typing, WrongCharacterLeftAtTheEndMeansNoCongratulation)
{
    ex.set_text(q("ab"));
    clavora::testing::capture_stdout();
    type("ax", 1.0);
    clavora::testing::captured_stdout();
    ASSERT_TRUE(ex.result().has_value());
    // Counted from the records left at the end, unlike errors, which also includes the erased
    // ones.
    EXPECT_EQ(ex.result()->wrong_left, 1);
    EXPECT_FALSE(ex.result()->congratulate());
    EXPECT_DOUBLE_EQ(ex.result()->accuracy, 50.0);
}

TEST_F(Typing, LessonStoredOnlyWhenLongerThanTwoSeconds)
{
    struct Case {
        double seconds;
        bool lesson;
        bool stored;
    };
    // The limit itself is excluded: 2.0 s is not stored and 2.1 s is. The 30 s case is long enough
    // but has no lesson.
    for (const Case& c : {Case{2.0, true, false}, Case{2.1, true, true}, Case{30, false, false}}) {
        // A new text keeps the lesson of the previous case, so the case without one has to clear
        // it explicitly.
        if (c.lesson)
            ex.set_lesson(q("Rangée de base"), q("02_rangee_base.txt"));
        else
            ex.clear_lesson();
        ex.set_text(q("ab"));
        now = 10.0;
        type("a");
        now = 10.0 + c.seconds;
        type("b");
        ASSERT_TRUE(ex.result().has_value());
        EXPECT_EQ(ex.result()->store, c.stored) << c.seconds;
        // session_values follows the store flag: it is empty for an attempt that is not to be
        // kept.
        EXPECT_EQ(ex.session_values(q("AZERTY")).has_value(), c.stored) << c.seconds;
    }
}

TEST_F(Typing, SessionValuesCarryTheResult)
{
    ex.set_lesson(q("Rangée de base"), q("02_rangee_base.txt"));
    ex.set_text(q("abcd"));
    clavora::testing::capture_stdout();
    type("abxd", 1.0);
    clavora::testing::captured_stdout();
    // The layout is not known to the exercise; the name given here is passed through into the
    // values.
    const auto v = ex.session_values(q("BÉPO"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->lesson_name, q("Rangée de base"));
    EXPECT_EQ(v->lesson_file, q("02_rangee_base.txt"));
    EXPECT_EQ(v->cpm, 60);  // 3 correct in 3 s
    EXPECT_EQ(v->wpm, 12);
    EXPECT_DOUBLE_EQ(v->accuracy, 75.0);
    EXPECT_EQ(v->errors, 1);
    EXPECT_DOUBLE_EQ(v->duration_seconds, 3.0);
    EXPECT_EQ(v->chars_typed, 4);
    EXPECT_EQ(v->keyboard_layout, q("BÉPO"));
}

TEST(OneCharacterText, FinishesOnItsFirstKey)
{
    struct Case {
        double elapsed;
        int cpm;
    };
    // Zero time gives a speed of 0 instead of a division by zero. One character in 0.001 s is
    // 60000 a minute; in 1e-12 s it would be 6e13, too large for an int, so the speed is capped at
    // INT_MAX.
    for (const Case& c : {Case{0.0, 0}, Case{0.001, 60000}, Case{1e-12, INT_MAX}}) {
        // The clock reads once to start and once to finish.
        int reads = 0;
        // The single key both starts and ends the attempt. The first read returns 0 and later ones
        // the elapsed time, so the start must come from the first read.
        Exercise one([&] { return reads++ == 0 ? 0.0 : c.elapsed; });
        one.set_lesson(q("Une lettre"), q("a.txt"));
        one.set_text(q(" a "));
        const KeyOutcome o = one.on_key(q("a"), q("a"));
        EXPECT_TRUE(o.started);
        EXPECT_TRUE(o.finished);
        ASSERT_TRUE(one.result().has_value());
        EXPECT_EQ(one.result()->cpm, c.cpm) << c.elapsed;
        // Integer division of the speed already capped, so wpm stays in range too.
        EXPECT_EQ(one.result()->wpm, c.cpm / 5);
        EXPECT_FALSE(one.result()->store);
        EXPECT_FALSE(one.session_values(q("AZERTY")).has_value());
        EXPECT_EQ(one.state(), ExerciseState::Finished);
    }
}

TEST_F(Typing, NewTextDiscardsTheAttemptAndKeepsTheLesson)
{
    ex.set_lesson(q("Rangée haute"), q("03_rangee_haute.txt"));
    ex.set_text(q("ab"));
    clavora::testing::capture_stdout();
    // Left finished with an error and a result, so that the checks below have something to see
    // cleared.
    type("xb", 3.0);
    clavora::testing::captured_stdout();
    ASSERT_TRUE(ex.result().has_value());
    ex.set_text(q("cd"));
    EXPECT_EQ(ex.state(), ExerciseState::Ready);
    EXPECT_FALSE(ex.result().has_value());
    EXPECT_FALSE(ex.start_time().has_value());
    EXPECT_FALSE(ex.end_time().has_value());
    EXPECT_EQ(ex.errors(), 0);
    EXPECT_EQ(ex.total_keystrokes(), 0);
    EXPECT_EQ(ex.correct_count(), 0);
    EXPECT_EQ(ex.current_pos(), 0u);
    EXPECT_TRUE(ex.has_lesson());
    // A new text while running discards the attempt the same way.
    type("c", 1.0);
    ex.set_text(q("ef"));
    EXPECT_EQ(ex.state(), ExerciseState::Ready);
    EXPECT_FALSE(ex.running());
    // The key is reported as the first one again, so the clock starts anew with the new text.
    EXPECT_TRUE(ex.on_key(q("e"), q("e")).started);
}

// ---------------------------------------------------------------- on-screen keyboard

TEST_F(Typing, OnScreenKeyboardClicks)
{
    ex.set_text(q("a b"));
    // The arrows and signs are single characters, so length alone would not reject them; these
    // labels have to be recognised as keys that type nothing.
    for (const char* label : {"Alt", "Ctrl", "AltGr", "Super_L", "Super_R", "⇥", "⇧", "⇪", "⌫", "⏎", "Tab", ""})
        EXPECT_FALSE(ex.on_vkb_click(q(label)).accepted()) << label;
    EXPECT_EQ(ex.current_pos(), 0u);
    EXPECT_TRUE(ex.on_vkb_click(q("a")).correct);
    EXPECT_TRUE(ex.on_vkb_click(q(" ")).correct);  // the space bar
    EXPECT_TRUE(ex.on_vkb_click(q("b")).finished);
}

// ---------------------------------------------------------------- quoted form

TEST(CharRepr, QuotedFormTable)
{
    // The quoted form used in the ERR lines, given here for one code point at a time.
    struct Case {
        char32_t c;
        const char* repr;
    };
    const std::vector<Case> cases{
        {U'e', "'e'"},
        {U' ', "' '"},
        {U'\'', "\"'\""},
        {U'"', "'\"'"},
        {U'\\', "'\\\\'"},
        {U'\t', "'\\t'"},
        {U'\n', "'\\n'"},
        {U'\r', "'\\r'"},
        {0x01, "'\\x01'"},
        {0x1b, "'\\x1b'"},
        {0x7f, "'\\x7f'"},
        {0x85, "'\\x85'"},
        {0xa0, "'\\xa0'"},
        {0xad, "'\\xad'"},           // soft hyphen: a format character
        {0x2003, "'\\u2003'"},       // em space
        {0x200b, "'\\u200b'"},       // zero-width space
        {0x2028, "'\\u2028'"},       // line separator
        {0xe000, "'\\ue000'"},       // private use
        {0xe0001, "'\\U000e0001'"},  // language tag: a format character
        {U'é', "'é'"},
        {U'ß', "'ß'"},
        {U'€', "'€'"},
        {U'«', "'«'"},
        {U'😀', "'😀'"},
        {U'𝄞', "'𝄞'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(char_repr(c.c), q(c.repr)) << c.repr;
}
