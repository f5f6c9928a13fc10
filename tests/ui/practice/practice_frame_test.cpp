// The practice page as a whole: keys through its input field reach the
// exercise, and each part shows what they changed (the metric bar, the text,
// the keyboard's flashes and outline, the hints); the first paint after a key
// shows all of it. The parts have their own tests beside this one.

#include "ui/practice/practice_fixture.h"

#include <map>

using namespace clavora;
using namespace clavora::testing;

// ---------------------------------------------------------------------------
// Keys

TEST_F(PracticeTest, ShiftAWhereAIsExpectedIsWrongAndFlashesTheAKeyRed)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    const QColor rest = key_fill("a");  // the key's finger tint
    QTest::keyClick(f.input_entry(), 'A', Qt::ShiftModifier);

    ASSERT_EQ(f.exercise().current_pos(), 1u);
    EXPECT_FALSE(f.exercise().record(0).correct);
    EXPECT_EQ(f.exercise().errors(), 1);
    EXPECT_EQ(key_fill("a"), app_->colors()["error"]);
    // The flash returns to the resting look 200 ms later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return key_fill("a") == rest; }, 2000));
}

TEST_F(PracticeTest, MetricsStayAtResetOnTheFirstKeyAndShowAtTheSecond)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abcd"));
    type("a");
    EXPECT_EQ(metric("cpm_val"), QStringLiteral("0"));
    EXPECT_EQ(metric("wpm_val"), QStringLiteral("0"));
    EXPECT_EQ(metric("acc_val"), QStringLiteral("100%"));
    EXPECT_EQ(metric("err_val"), QStringLiteral("0"));
    EXPECT_EQ(metric("prog_val"), QStringLiteral("0%"));

    now_ += 1.0;
    type("x");
    EXPECT_EQ(metric("cpm_val"), QStringLiteral("60"));  // one right key in one second
    EXPECT_EQ(metric("wpm_val"), QStringLiteral("12"));
    EXPECT_EQ(metric("acc_val"), QStringLiteral("50.0%"));
    EXPECT_EQ(metric("err_val"), QStringLiteral("1"));
    EXPECT_EQ(metric("prog_val"), QStringLiteral("50%"));
    EXPECT_EQ(frame_->metrics_bar()->accuracy_colour(), QStringLiteral("error"));
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:00"));  // only the clock writes it

    // One clock tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return metric("time_val") != QStringLiteral("0:00"); }, 2000));
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:01"));
}

TEST_F(PracticeTest, BackspaceBeforeTheFirstKeyAndAfterTheFinishChangesNothing)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab"));
    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);
    type("ab");
    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
    EXPECT_EQ(f.exercise().current_pos(), 2u);
    EXPECT_TRUE(f.exercise().finished());
}

TEST_F(PracticeTest, CapsLockBeforeTheFirstKeyFlipsTheCapsDisplayOnly)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab"));
    QTest::keyClick(f.input_entry(), Qt::Key_CapsLock);
    EXPECT_TRUE(f.vkb()->caps_lock());
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);
    EXPECT_FALSE(f.exercise().start_time().has_value());
    QTest::qWait(600);
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:00"));
}

TEST_F(PracticeTest, ClicksOnTheOnScreenKeyboard)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("a a"));
    click_key("⌫");
    click_key("⏎");
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);

    f.vkb()->toggle_caps_from_key();  // caps display on: the key reads "A"
    click_key("a");
    click_key(" ");
    ASSERT_EQ(f.exercise().current_pos(), 2u);
    EXPECT_TRUE(f.exercise().record(0).correct);
    EXPECT_EQ(f.exercise().record(0).typed, U'a');
    EXPECT_TRUE(f.exercise().record(1).correct);
    EXPECT_TRUE(f.input_entry()->hasFocus());
}

TEST_F(PracticeTest, DeadKeyAndInputMethodCommitTypeEtre)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("être"));
    // A dead key arrives as a key press of its own (ignored), then the system
    // or the input method delivers the composed letter.
    press(QString(), Qt::Key_Dead_Circumflex);
    commit(QStringLiteral("ê"));
    type("tre");
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().correct_count(), 4);
    EXPECT_EQ(f.exercise().errors(), 0);

    // On Windows and macOS the composed letter comes as the text of a key press.
    f.restart();
    press(QString(), Qt::Key_Dead_Circumflex);
    press(QStringLiteral("ê"), Qt::Key_Ecircumflex);
    type("tre");
    EXPECT_EQ(f.exercise().correct_count(), 4);
}

TEST_F(PracticeTest, AnEmojiIsOneCharacterToType)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);
    f.set_text(u'a' + grin + u'b');
    ASSERT_EQ(f.exercise().length(), 3u);
    type("a");
    press(grin);
    EXPECT_EQ(f.exercise().current_pos(), 2u);
    EXPECT_TRUE(f.exercise().record(1).correct);
    f.redraw();
    EXPECT_EQ(char_item(1).text, grin);
    commit(QStringLiteral("b"));
    EXPECT_TRUE(f.exercise().finished());
}

// The Tab key types nothing: a tab of the lesson is a space of the text,
// typed with the space bar, and the focus stays in the input field.
TEST_F(PracticeTest, ATabInALessonIsTypedWithTheSpaceBar)
{
    const Lesson l = lesson(QStringLiteral("def f():\n\treturn\ta"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    EXPECT_EQ(QString::fromStdU32String(f.exercise().text()), QStringLiteral("def f(): return a"));
    ASSERT_TRUE(f.input_entry()->hasFocus());
    type("def f():");
    QTest::keyClick(f.input_entry(), Qt::Key_Tab);
    EXPECT_EQ(f.exercise().current_pos(), 8u);
    EXPECT_TRUE(f.input_entry()->hasFocus());
    QTest::keyClick(f.input_entry(), Qt::Key_Space);
    type("return");
    QTest::keyClick(f.input_entry(), Qt::Key_Space);
    type("a");
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().errors(), 0);
}

// A title with markup is the learner's text, shown as written.
TEST_F(PracticeTest, ALessonNamedWithMarkupShowsItsNameAsPlainText)
{
    const Lesson l = Lesson::from_content(home_.path() + QStringLiteral("/lessons/tags.txt"),
                                          QStringLiteral("# Leçon 1 - Balises <b> et <i> &lt;\nab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Balises <b> et <i> &lt;"));
    EXPECT_EQ(f.lesson_title_lbl()->textFormat(), Qt::PlainText);
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(PracticeTest, CharactersTakeTheColourOfTheirStateAndRedrawsAreCoalesced)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab cd"));
    EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("cursor")));
    EXPECT_TRUE(char_item(0).font.bold());
    EXPECT_EQ(char_item(1).fill, f.exercise_color(QStringLiteral("pending")));

    type("a");
    // The redraw runs at the end of the event-loop turn, so keys delivered in
    // the same turn share it.
    EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("cursor")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return char_item(0).fill == f.exercise_color(QStringLiteral("correct")); }, 1000));
    EXPECT_EQ(char_item(0).text, QStringLiteral("a"));
    EXPECT_FALSE(char_item(0).font.bold());

    type("x");  // wrong: the text's own character is drawn, in the wrong colour
    f.redraw();
    EXPECT_EQ(char_item(1).text, QStringLiteral("b"));
    EXPECT_EQ(char_item(1).fill, f.exercise_color(QStringLiteral("wrong")));

    // The cursor on a space: "_" in bold; "·" with visible spaces.
    EXPECT_EQ(char_item(2).text, QStringLiteral("_"));
    EXPECT_TRUE(char_item(2).font.bold());
    EXPECT_EQ(char_item(2).fill, f.exercise_color(QStringLiteral("cursor")));
    f.toolbar()->spaces_check()->setChecked(true);
    EXPECT_EQ(char_item(2).text, QStringLiteral("·"));
    EXPECT_TRUE(app_->config().get_bool("show_spaces", false));

    // A space typed wrongly: a blank without visible spaces, a "·" with them.
    type("z");
    f.redraw();
    EXPECT_EQ(char_item(2).text, QStringLiteral("·"));
    EXPECT_EQ(char_item(2).fill, f.exercise_color(QStringLiteral("wrong")));
    f.set_show_spaces(false);
    EXPECT_EQ(char_item(2).text, QStringLiteral(" "));
    EXPECT_EQ(char_item(2).fill, f.exercise_color(QStringLiteral("wrong")));
    EXPECT_EQ(char_item(4).fill, f.exercise_color(QStringLiteral("pending")));
}

// The first paint after a key already shows everything the key changed: the
// text (redrawn at the end of the key's event-loop turn, not later), the next
// key's outline, the key flash and the metrics. Keys delivered in one turn are
// all in that paint.
TEST_F(PracticeTest, TheFirstPaintAfterAKeyShowsItsWholeEffect)
{
    struct Case {
        const char* name;
        const char* before;   // typed and painted first
        const char* keys;     // then sent in one event-loop turn; '<' is BackSpace
        std::size_t pos;      // the cursor afterwards
        const char* flashed;  // the on-screen key flashed by the last key, "" for none
        const char* flash_colour;
    };
    const Case cases[] = {
        {"a right key", "", "a", 1, "a", "success"},
        {"a wrong key after a first one", "a", "x", 2, "x", "error"},
        {"three keys in one turn", "", "abx", 3, "x", "error"},
        {"an erasure", "abc", "<", 2, "", ""},
    };
    PracticeFrame& f = make(QStringLiteral("lesson"));
    std::map<std::string, QColor> rest;  // each key's finger tint
    for (const char* k : {"a", "b", "c", "x"})
        rest[k] = key_fill(k);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flashes of the case before have ended.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const char* k : {"a", "b", "c", "x"})
                    if (key_fill(k) != rest[k])
                        return false;
                return true;
            },
            2000));
        f.set_text(QStringLiteral("abcdef"));
        for (const char* p = c.before; *p; ++p)
            QTest::keyClick(f.input_entry(), *p);
        now_ += 1.0;  // the metrics show from the second key on
        settle();

        QStringList painted, wanted;
        QString painted_next, painted_flash, painted_progress;
        bool seen = false;
        {
            PaintProbe probe(host_.get(), [&](QWidget*, const QPaintEvent&) {
                if (seen)
                    return;
                seen = true;
                painted = drawn_fills();
                wanted = expected_fills();
                painted_next = f.vkb()->next_key();
                painted_flash = *c.flashed ? key_fill(c.flashed).name() : QString();
                painted_progress = metric("prog_val");
            });
            for (const char* p = c.keys; *p; ++p) {
                if (*p == '<')
                    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
                else
                    QTest::keyClick(f.input_entry(), *p);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, 2000));
        }
        ASSERT_EQ(f.exercise().current_pos(), c.pos);
        EXPECT_EQ(painted.join(u' ').toStdString(), wanted.join(u' ').toStdString());
        EXPECT_EQ(painted_next.toStdString(), std::string(1, "abcdef"[c.pos]));
        if (*c.flashed) {
            EXPECT_EQ(painted_flash.toStdString(), app_->colors()[ColorName::find(c.flash_colour).value()].name().toStdString());
        }
        if (*c.before) {  // a second key, a second later: the metrics moved
            EXPECT_EQ(painted_progress.toStdString(), std::to_string(c.pos * 100 / 6) + "%");
        }
    }
}

// A key repaints the characters it changed (the typed one and the new
// cursor), not their line or the whole canvas.
TEST_F(PracticeTest, AKeyRepaintsOnlyTheCharactersItChanged)
{
    app_->config().set("font_family", QStringLiteral("DejaVu Sans Mono"));  // bold as wide as normal
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("mot ").repeated(60).trimmed());
    ASSERT_GT(f.text_view()->line_count(), 1);
    type("mot ");
    settle();

    QRegion painted;
    {
        PaintProbe probe(host_.get(), [&](QWidget* w, const QPaintEvent& e) {
            if (w == f.text_view()->canvas())
                painted += e.region();
        });
        type("m");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isEmpty(); }, 2000));
        settle();
    }
    ASSERT_EQ(f.exercise().current_pos(), 5u);
    const QRectF changed = f.text_view()->canvas()->bbox(f.text_view()->text_item_at(4)).united(f.text_view()->canvas()->bbox(f.text_view()->text_item_at(5)));
    const QRect area = painted.boundingRect();
    const int m = f.exercise_font_size();  // the canvas grows a glyph's box for overhangs
    EXPECT_TRUE(changed.toAlignedRect().adjusted(-m, -m, m, m).contains(area))
        << "painted " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
}

// A page waiting for the next key paints nothing, not even the blinking caret
// of its hidden input field: idle means no work.
TEST_F(PracticeTest, AnIdlePageWaitingForAKeyPaintsNothing)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.input_entry()->hasFocus(); }, 1000));
    settle();
    int paints = 0;
    PaintProbe probe(host_.get(), [&paints](QWidget*, const QPaintEvent&) { ++paints; });
    // Two blinks of a text caret.
    QTest::qWait(QGuiApplication::styleHints()->cursorFlashTime() + 100);
    EXPECT_EQ(paints, 0);
}

// Keys 5 ms apart through the window system's path (the window, then the focus
// widget), as a fast typist or `xdotool type --delay 5` sends them, sometimes
// several in one event-loop turn: every key is recorded, in order, and the text
// on the canvas matches the records.
TEST_F(PracticeTest, AFastBurstOfKeysKeepsEveryKeyInOrder)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    const QString text =
        QStringLiteral("Le Clavier, vite: 42 mots & des Doigts agiles; tape-t-il ? Oui ! Encore (un) peu...");
    f.set_text(text);
    settle();

    // The keys: the text with slips, some erased ('<' is BackSpace), one left.
    QString keys;
    for (int i = 0; i < text.size(); ++i) {
        if (i % 9 == 4)
            keys += QStringLiteral("q<");
        keys += i == 30 ? u'#' : text.at(i);
    }
    std::u32string expected_typed;
    int expected_errors = 0, expected_total = 0;
    for (int i = 0, pos = 0; i < keys.size(); ++i) {
        if (keys.at(i) == u'<') {
            expected_typed.pop_back();
            --pos;
            continue;
        }
        expected_typed.push_back(char32_t(keys.at(i).unicode()));
        expected_errors += keys.at(i) != text.at(pos);
        ++expected_total;
        ++pos;
    }

    QWindow* window = host_->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(f.input_entry()->hasFocus());
    int next = 0, tick = 0;
    QTimer sender;
    sender.setTimerType(Qt::PreciseTimer);
    sender.setInterval(5);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // Every fifth tick hands over three keys at once, as a window system
        // does with keys that queued up while the program was busy.
        const int n = ++tick % 5 == 0 ? 3 : 1;
        for (int k = 0; k < n && next < keys.size(); ++k, ++next) {
            const QChar ch = keys.at(next);
            if (ch == u'<')
                QTest::keyClick(window, Qt::Key_Backspace);
            else
                QTest::keyClick(window, ch.toLatin1());
        }
        if (next >= keys.size())
            sender.stop();
    });
    sender.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return next >= keys.size(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn_fills() == expected_fills(); }, 2000));

    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().typed(), expected_typed);
    EXPECT_EQ(f.exercise().errors(), expected_errors);
    EXPECT_EQ(f.exercise().total_keystrokes(), expected_total);
    EXPECT_FALSE(f.exercise().record(30).correct);
    EXPECT_EQ(f.exercise().correct_count(), int(text.size()) - 1);
    EXPECT_TRUE(f.result_panel()->isVisible());
}

TEST_F(PracticeTest, TheViewFollowsTheCursorAndReturnsToTheTopAtTheFinish)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("mot ");
    f.set_text(text.trimmed());
    ASSERT_GT(f.text_view()->line_count(), 100);
    EXPECT_EQ(f.text_view()->canvas()->yview().first, 0.0);

    const std::size_t n = f.exercise().length();
    for (std::size_t i = 0; i + 1 < n; ++i)
        press(QString::fromUcs4(&f.exercise().text()[i], 1));
    f.redraw();
    const auto [top, bottom] = f.text_view()->canvas()->yview();
    EXPECT_GT(top, 0.5);
    const double content = f.text_view()->canvas()->scrollregion().height();
    EXPECT_LE(f.text_view()->cursor_line_top() / content, bottom);
    EXPECT_GE(f.text_view()->cursor_line_top() / content, top);
    EXPECT_NE(f.text_view()->text_item_at(n - 1), 0);
    EXPECT_EQ(f.text_view()->text_item_at(0), 0);  // lines far above the view are not on the canvas
    EXPECT_EQ(f.vkb()->next_key(), QStringLiteral("t"));

    press(QStringLiteral("t"));
    f.redraw();
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.text_view()->canvas()->yview().first, 0.0);
    EXPECT_EQ(f.vkb()->next_key(), QString());
    EXPECT_NE(f.text_view()->text_item_at(0), 0);

    // Scrolling by hand brings the lines into view onto the canvas.
    f.text_view()->canvas()->yview_moveto(0.9);
    EXPECT_NE(f.text_view()->text_item_at(n - 1), 0);

    // The wheel: one line per notch of 120, nothing for less.
    auto wheel = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent ev(at, f.text_view()->canvas()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.text_view()->canvas(), &ev);
    };
    f.text_view()->canvas()->yview_moveto(0.5);
    const double before = f.text_view()->canvas()->origin().y();
    wheel(-60);
    EXPECT_EQ(f.text_view()->canvas()->origin().y(), before);
    wheel(-120);
    EXPECT_EQ(f.text_view()->canvas()->origin().y() - before, f.text_view()->line_height());
    wheel(240);
    EXPECT_EQ(before - f.text_view()->canvas()->origin().y(), f.text_view()->line_height());
}

TEST_F(PracticeTest, AClickOnTheTextGivesTheKeyboardFocusToTheInputField)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    f.toolbar()->font_size_field()->setFocusPolicy(Qt::StrongFocus);
    f.toolbar()->font_size_field()->setFocus();
    ASSERT_FALSE(f.input_entry()->hasFocus());
    QTest::mouseClick(f.text_view()->canvas(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(f.input_entry()->hasFocus());
}

TEST_F(PracticeTest, NextKeyOutlineFollowsTheSetting)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("Ab"));
    EXPECT_EQ(f.vkb()->next_key(), QStringLiteral("a"));
    app_->config().set("highlight_next_key", false);
    f.redraw();
    EXPECT_EQ(f.vkb()->next_key(), QString());
}

// ---------------------------------------------------------------------------
// Texts and hints

TEST_F(PracticeTest, FreePageLoadsItsDefaultTextAfterTwoHundredMilliseconds)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    EXPECT_EQ(f.exercise().length(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.exercise().length() > 0; }, 2000));
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Pratique libre"));
    EXPECT_TRUE(QString::fromStdU32String(f.exercise().text()).startsWith(QStringLiteral("La pratique régulière")));
    EXPECT_EQ(f.status_lbl()->text(), QStringLiteral("Appuyez sur une touche pour commencer…"));

    // A text pasted before the timer fires is kept.
    delete frame_;
    PracticeFrame& g = make(QStringLiteral("free"));
    g.set_text(QStringLiteral("mon texte"));
    QTest::qWait(300);
    EXPECT_EQ(g.exercise().text(), std::u32string(U"mon texte"));
}

TEST_F(PracticeTest, ALessonFrameWithoutALessonIgnoresKeys)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    EXPECT_EQ(f.toolbar()->paste_button(), nullptr);
    type("abc");
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);
    EXPECT_EQ(f.exercise().total_keystrokes(), 0);
}

TEST_F(PracticeTest, HintsAndTitleTellTheTruth)
{
    PracticeFrame& lesson_frame = make(QStringLiteral("lesson"));
    EXPECT_EQ(lesson_frame.lesson_title_lbl()->text(), QStringLiteral("Choisissez une leçon dans la liste"));
    const Lesson l = lesson(QStringLiteral("abc abc"));
    lesson_frame.load_lesson(l);
    EXPECT_EQ(lesson_frame.lesson_title_lbl()->text(), QStringLiteral("Essai"));

    // The start hint stays until the first key, and comes back with a restart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lesson_frame.input_entry()->hasFocus(); }, 1000));
    EXPECT_TRUE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    type("a");
    EXPECT_FALSE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    type("bc");
    EXPECT_FALSE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    lesson_frame.restart();
    EXPECT_TRUE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    EXPECT_EQ(lesson_frame.status_lbl()->text(), QStringLiteral("Appuyez sur une touche pour commencer…"));

    // The click hint shows only while typing would not reach the exercise.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lesson_frame.input_entry()->hasFocus(); }, 1000));
    EXPECT_FALSE(lesson_frame.click_hint_shown());
    lesson_frame.toolbar()->restart_button()->setFocusPolicy(Qt::StrongFocus);
    lesson_frame.toolbar()->restart_button()->setFocus();
    EXPECT_TRUE(lesson_frame.click_hint_shown());
    QTest::mouseClick(lesson_frame.text_view()->canvas(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_TRUE(lesson_frame.input_entry()->hasFocus());
    EXPECT_FALSE(lesson_frame.click_hint_shown());
}

// ---------------------------------------------------------------------------
// Appearance

TEST_F(PracticeTest, StaleCursorColourIsReplacedAndWrittenBack)
{
    for (const char* stale : {"#e94560", "#22C55E"}) {
        app_->config().set("exercise_cursor", QString::fromLatin1(stale));
        app_->config().set("exercise_wrong", QStringLiteral("#123456"));
        PracticeFrame& f = make(QStringLiteral("lesson"));
        EXPECT_EQ(f.exercise_color(QStringLiteral("cursor")), QColor(QStringLiteral("#53d8fb")));
        EXPECT_EQ(app_->config().get_string("exercise_cursor", QString()), QStringLiteral("#53d8fb"));
        EXPECT_EQ(f.exercise_color(QStringLiteral("wrong")), QColor(QStringLiteral("#123456")));
        delete frame_;
    }
}

// A read-only settings folder: the stale cursor colour replaced while the page
// is built, then a font size change. No exception leaves the constructor or
// the slot, one message box names the file and the reason for each, and the
// page shows what the store holds; the file keeps its old content.
TEST_F(PracticeTest, UnsavableSettingsAreReportedOnceAndTheFrameKeepsWorking)
{
    app_->config().set("exercise_cursor", QStringLiteral("#e94560"));
    app_->config().set("exercise_font_size", 14);
    const QByteArray before = read_file(config_file());
    const test::UnwritableFolder readonly(app_->config().app_dir());

    PracticeFrame* built = nullptr;
    const QStringList at_start = clavora::testing::asked_during([&] { EXPECT_NO_THROW(built = &make(QStringLiteral("lesson"))); },
                                                       {clavora::testing::ok(ask::Kind::Warning)});
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(at_start.size(), 1) << at_start.join(u'\n').toStdString();
    EXPECT_TRUE(at_start[0].startsWith(QStringLiteral("Réglages non enregistrés|"))) << at_start[0].toStdString();
    EXPECT_TRUE(at_start[0].contains(QDir::toNativeSeparators(config_file()))) << at_start[0].toStdString();
    EXPECT_EQ(built->exercise_color(QStringLiteral("cursor")), QColor(QStringLiteral("#53d8fb")));
    EXPECT_EQ(app_->config().get_string("exercise_cursor", QString()), QStringLiteral("#53d8fb"));

    const QStringList on_click =
        clavora::testing::asked_during([&] { EXPECT_NO_THROW(QTest::mouseClick(built->toolbar()->font_plus_button(), Qt::LeftButton)); },
                              {clavora::testing::ok(ask::Kind::Warning)});
    ASSERT_EQ(on_click.size(), 1) << on_click.join(u'\n').toStdString();
    EXPECT_TRUE(on_click[0].startsWith(QStringLiteral("Réglages non enregistrés|")));
    EXPECT_EQ(built->exercise_font_size(), 16);
    EXPECT_EQ(built->toolbar()->font_size_field()->text(), QStringLiteral("16"));
    EXPECT_EQ(app_->config().get_int("exercise_font_size", 0), 16);
    EXPECT_EQ(read_file(config_file()), before);
}

TEST_F(PracticeTest, ApplyExerciseConfigRecoloursTheText)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab"));
    app_->config().set("exercise_pending", QStringLiteral("#010203"));
    app_->config().set("exercise_bg", QStringLiteral("#0a0b0c"));
    f.apply_exercise_config();
    EXPECT_EQ(char_item(1).fill, QColor(QStringLiteral("#010203")));
    EXPECT_EQ(f.text_view()->canvas()->background(), QColor(QStringLiteral("#0a0b0c")));
}
