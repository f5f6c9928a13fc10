/*
 * Opens the overlay on a shown 1000 x 700 main window and checks how it draws, follows resizing,
 * plays a drawn animation or a GIF file, and closes. Closing stops and hides an overlay at once,
 * but its destruction waits for a deferred delete, so tests hold it in a QPointer and run flush()
 * or a wait before expecting null. GIF cases write generated bytes to a temporary directory, open
 * that path, and expect either the frames or the fireworks with an error notice. The last group
 * derives from the same fixture but types in the practice page, so the overlay opens through the
 * application itself.
 */
#include "ui/animation/animation_window.h"

#include "core/config.h"
#include "core/practice/exercise.h"
#include "support/console_capture.h"
#include "support/gif_writer.h"
#include "ui/animation/drawn_animations.h"
#include "ui/animation/gif_player.h"
#include "ui/practice/practice_frame.h"
#include "ui/shell/shell_test_support.h"
#include "ui/widgets/flat_button.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

namespace clavora {
namespace {

using testing::GifRecipe;
using testing::make_gif;
using testing::solid_frame;
using testing::write_bytes;

class Overlay : public testing::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // On screen, as the learner has it: hidden widgets get no resize or hide events.
        app().setWindowState(Qt::WindowNoState);
        app().show();
        // Many expected positions come from this size: the message centre x of 500 is half of
        // 1000, and the GIF centre y of 370 is half of 700 plus 20. Changing it means recomputing
        // them.
        app().resize(1000, 700);
    }
    // The result is not for the caller to delete: close_overlay() leads to a deferred delete of
    // the overlay. A test that looks at the pointer after closing must keep it in a QPointer,
    // which turns null on destruction.
    AnimationWindow* open(const QString& name, std::uint32_t seed = 7)
    {
        return new AnimationWindow(&app(), app(), name, seed);
    }
    // Lets the event loop destroy what was closed.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // EXPECT is used here because the fatal ASSERT macros can only stand in functions returning
    // void. A failed write is therefore reported, and the path is still returned.
    QString gif_file(const GifRecipe& recipe, const QString& name = QStringLiteral("anim.gif"))
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(write_bytes(path, make_gif(recipe)));
        return path;
    }
    // Googletest builds a new fixture for each test, so every test starts with an empty directory,
    // removed again when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(Overlay, MessageAndCloseButtonInPlace)
{
    const QStringList messages = {QStringLiteral("🎉 Bravo !"), QStringLiteral("⭐ Excellent !"),
                                  QStringLiteral("🏆 Félicitations !"), QStringLiteral("👏 Très bien !")};
    QSet<QString> seen;
    // The seeds are fixed at 0 to 39 so that the check after the loop, that all four messages
    // turned up, works on the same input in every run.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        AnimationWindow* w = open(QStringLiteral("Fleur qui s'ouvre"), seed);
        EXPECT_EQ(w->draw_width(), 1000);
        EXPECT_EQ(w->draw_height(), 700);
        const CanvasItem* msg = w->canvas()->item(w->message_item());
        ASSERT_NE(msg, nullptr);
        EXPECT_TRUE(messages.contains(msg->text)) << msg->text.toStdString();
        seen.insert(msg->text);
        EXPECT_EQ(msg->coords.front(), QPointF(500, 50));
        EXPECT_EQ(msg->fill, app().colors()["accent2"]);
        EXPECT_TRUE(msg->font.bold());
        EXPECT_EQ(msg->font.pointSize(), 28);
        EXPECT_TRUE(msg->tags.isEmpty());  // no animation deletes it

        const FlatButton* close = w->close_button();
        EXPECT_EQ(close->text(), QStringLiteral("✕"));
        // QRect::right() is left + width - 1, so 1 is added to get the true edge. On the 1000 px
        // canvas right() is 989, the edge is 990, and the margin is 10.
        EXPECT_EQ(close->geometry().right() + 1, w->canvas()->width() - 10);
        EXPECT_EQ(close->geometry().top(), 10);
        EXPECT_EQ(close->shown_bg(), app().colors()["surface2"]);
        w->close_overlay();
    }
    EXPECT_EQ(seen.size(), 4);  // each message comes up
}

TEST_F(Overlay, FollowsTheWindowSize)
{
    AnimationWindow* w = open(QStringLiteral("Feu d'artifice"));
    app().resize(1300, 800);
    // No wait is needed: on a visible widget resize() delivers its event before returning. The
    // overlay, its canvas and the button must therefore all have moved by now; the button's edge
    // goes from 990 to 1290.
    EXPECT_EQ(w->geometry(), app().rect());
    EXPECT_EQ(w->canvas()->size(), QSize(1300, 800));
    EXPECT_EQ(w->close_button()->geometry().right() + 1, 1300 - 10);
}

// The ways to close it: the button, a left click on the message or anywhere
// else; a right click does not. Nothing runs afterwards.
TEST_F(Overlay, ClosesByButtonAndClickAndStopsEveryTimer)
{
    enum How { Button, ClickMessage, ClickElsewhere };
    for (How how : {Button, ClickMessage, ClickElsewhere}) {
        SCOPED_TRACE(int(how));
        QPointer<AnimationWindow> w = open(QStringLiteral("Étoiles filantes"));
        EXPECT_TRUE(w->running());
        EXPECT_EQ(w->pending_steps(), 1);  // the next frame
        EXPECT_TRUE(w->auto_close_pending());
        bool ran = false;
        // With no delay this is due at the next turn of the event loop, so it is still queued when
        // the click below closes the overlay. Closing has to drop it together with the next frame.
        w->schedule(0, [&] { ran = true; });

        QTest::mouseClick(w->canvas(), Qt::RightButton, {}, QPoint(300, 300));
        ASSERT_TRUE(w->running());

        if (how == Button) {
            QTest::mouseClick(w->close_button(), Qt::LeftButton, {}, w->close_button()->rect().center());
        } else {
            // The first point is the centre of the message, the second lies near the bottom left
            // corner, far from both the message and the button. Both clicks go to the canvas, so
            // this shows that the message item does not swallow its click.
            const QPoint at = how == ClickMessage ? QPoint(500, 50) : QPoint(80, 650);
            QTest::mouseClick(w->canvas(), Qt::LeftButton, {}, at);
        }
        // The overlay must outlive the click that closed it, since destruction is only posted. The
        // checks that follow read its state through this pointer.
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->running());
        EXPECT_TRUE(w->isHidden());
        EXPECT_EQ(w->pending_steps(), 0);
        EXPECT_FALSE(w->auto_close_pending());
        w->schedule(0, [&] { ran = true; });  // too late: refused
        EXPECT_EQ(w->pending_steps(), 0);
        // Long enough for a zero-delay callback or a 33 ms frame to fire if one had survived. The
        // wait may also destroy the overlay, so w is not dereferenced after it.
        QTest::qWait(60);
        EXPECT_FALSE(ran);
        flush();
        EXPECT_FALSE(w);
    }
}

TEST_F(Overlay, ClosesItselfAfterFiveSecondsWhateverPlays)
{
    // Two overlays are open together to show that each has its own automatic close: closing one by
    // hand must not stop or hurry the other. The cat lasts 250 frames of 40 ms, about 10 s, so it
    // is still playing when its five seconds are up.
    QPointer<AnimationWindow> w = open(QStringLiteral("Chat amoureux"));
    QPointer<AnimationWindow> early = open(QStringLiteral("Fleur qui s'ouvre"));
    EXPECT_TRUE(w->auto_close_pending());
    QTest::qWait(1000);
    early->close_overlay();  // closed by hand: its own automatic close never comes
    flush();
    EXPECT_FALSE(early);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->running());
    // At 40 ms a step, one second gives about 25 frames. Asking for more than 10 leaves room for a
    // slow machine.
    const int steps_before = w->drawn()->counter();
    EXPECT_GT(steps_before, 10);  // it has been playing
    // One second has passed, so about 4 s remain, and the 5.5 s limit leaves some slack. The null
    // test comes first because the wait itself can destroy the overlay, after which running()
    // would be called on null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->running(); }, 4500 + 1000));
    flush();
    EXPECT_FALSE(w);
}

TEST_F(Overlay, UnknownNamesAndOtherFilesPlayTheFireworks)
{
    QTemporaryDir d;
    const QString text = d.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(write_bytes(text, "hello"));
    // Three ways to miss: a name that is neither an animation nor a path, an existing file that is
    // not a GIF, and a GIF path with no file behind it. Particles must be on the canvas as soon as
    // the overlay is open, without waiting for a timer.
    for (const QString& name : {QStringLiteral("nothing"), text, d.filePath(QStringLiteral("missing.gif"))}) {
        AnimationWindow* w = open(name);
        ASSERT_NE(w->drawn(), nullptr);
        EXPECT_EQ(w->drawn()->tag(), QStringLiteral("particle"));
        EXPECT_FALSE(w->canvas()->find_withtag(QStringLiteral("particle")).empty());
        w->close_overlay();
    }
}

// A drawn animation's frames come on its own step delay, through schedule().
TEST_F(Overlay, DrawnAnimationsStepOnTheirTimers)
{
    QPointer<AnimationWindow> w = open(QStringLiteral("Tortue applaudit"));
    ASSERT_EQ(w->drawn()->counter(), 1);  // the first frame at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->drawn()->counter() >= 5; }, 2000));
    // Each step queues exactly one successor. A higher count would mean that steps pile up and the
    // animation speeds up.
    EXPECT_EQ(w->pending_steps(), 1);
    w->close_overlay();
    EXPECT_EQ(w->pending_steps(), 0);
    // 120 ms spans three of the turtle's 40 ms steps. QTest::qWait also delivers deferred deletes,
    // which is why no flush() is needed before expecting null.
    QTest::qWait(120);  // no step runs on a closed overlay, which is then destroyed
    EXPECT_FALSE(w);
}

// ---------------------------------------------------------------------------
// GIF files

QRgb centre_pixel(const AnimationWindow& w)
{
    const CanvasItem* item = w.canvas()->item(w.gif_item());
    // Before the first frame is shown there is no item. Zero is fully transparent, so it never
    // equals an opaque qRgb() colour, and the waits that poll this function simply go on.
    if (!item)
        return 0;
    const QImage img = item->image.toImage();
    return img.pixel(img.width() / 2, img.height() / 2);
}

TEST_F(Overlay, GifPlaysEachFrameForItsOwnDelay)
{
    GifRecipe recipe;
    // GIF delays count hundredths of a second, so 20 becomes 200 ms. The two delays differ so that
    // using one frame's delay for the other shows up.
    recipe.frames = {solid_frame(recipe, 0, 20), solid_frame(recipe, 1, 40)};  // red 200 ms, green 400 ms
    QPointer<AnimationWindow> w = open(gif_file(recipe));
    ASSERT_NE(w->gif(), nullptr);
    EXPECT_EQ(w->drawn(), nullptr);
    const CanvasItem* item = w->canvas()->item(w->gif_item());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->coords.front(), QPointF(500, 370));
    EXPECT_EQ(item->image.size(), QSize(4, 4));  // never enlarged
    EXPECT_EQ(centre_pixel(*w), qRgb(255, 0, 0));
    EXPECT_EQ(w->gif()->delay_ms(), 200);

    EXPECT_TRUE(QTest::qWaitFor([&] { return centre_pixel(*w) == qRgb(0, 255, 0); }, 1000));
    EXPECT_EQ(w->gif()->delay_ms(), 400);
    EXPECT_EQ(w->gif()->index(), 1);
    // 250 ms is chosen between the two delays: had the red frame's 200 ms been reused for the
    // green one, the picture would already have turned red again.
    QTest::qWait(250);  // still within the green frame's 400 ms
    EXPECT_EQ(centre_pixel(*w), qRgb(0, 255, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre_pixel(*w) == qRgb(255, 0, 0); }, 1000));  // loops
    EXPECT_EQ(w->gif()->index(), 0);
    w->close_overlay();
}

TEST_F(Overlay, DamagedGifGivesTheFireworksAndOneConsoleLine)
{
    GifRecipe big;
    big.width = big.height = 20000;
    QByteArray huge = make_gif(big);  // 20,000 x 20,000 px declared, one tiny frame
    // The closing byte is taken off so that the added image block lies inside the GIF stream and
    // not after its end. The length of 16 is passed because the literal contains zero bytes, at
    // which an append without a length would stop.
    huge.chop(1);
    huge.append("\x2c\x00\x00\x00\x00\x20\x4e\x20\x4e\x00\x02\x02\x4c\x01\x00\x3b", 16);
    GifRecipe good;
    good.frames = {solid_frame(good, 0, 10), solid_frame(good, 1, 10)};
    const QByteArray whole = make_gif(good);
    // Each case fails at another stage. 13 bytes are exactly the 6-byte signature and the 7-byte
    // screen descriptor; the cut at separator + 12 keeps the 10-byte image descriptor and two
    // bytes more, so the first frame has almost no data.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.gif", QByteArray()},
        {"noise.gif", QByteArray("this is not a picture at all, only words")},
        {"header_only.gif", whole.left(13)},
        {"cut_in_first_frame.gif", whole.left(whole.indexOf('\x2c') + 12)},
        {"huge.gif", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(write_bytes(path, c.bytes));
        // Capture starts before the overlay opens, because the line may be printed while it is
        // being built. The short wait afterwards lets a second, late line show up and break the
        // count of one.
        testing::capture_stdout();
        QPointer<AnimationWindow> w = open(path);
        QTest::qWait(50);
        std::string out;
        for (const QString& line : QString::fromStdString(testing::captured_stdout()).split(u'\n'))
            if (line.startsWith(QStringLiteral("[GIF]")))
                out += line.toStdString() + '\n';
        ASSERT_TRUE(w);
        EXPECT_EQ(w->gif(), nullptr);
        ASSERT_NE(w->drawn(), nullptr);
        EXPECT_EQ(w->drawn()->tag(), QStringLiteral("particle"));
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        // rfind() with position 0 can only match at the start, so a result of 0 means that the
        // text begins with this prefix. The line has to name the file's full path.
        EXPECT_EQ(out.rfind("[GIF] " + path.toStdString() + ": ", 0), 0u) << out;
        const auto notice = w->canvas()->find_withtag(QStringLiteral("gif_error"));
        ASSERT_EQ(notice.size(), 1u);
        EXPECT_TRUE(w->canvas()->item(notice.front())->text.startsWith(QStringLiteral("Erreur GIF :\n")));
        w->close_overlay();
        flush();
    }
}

// Files made to keep a decoder busy: the verdict may come from the worker,
// after the overlay opened; it is the same notice under the fireworks.
TEST_F(Overlay, HostileGifsGiveTheErrorNotice)
{
    // A valid 2000 x 2000 picture, cut below 40 bytes from its first separator: the header is in
    // order and the failure appears only once the pixel data runs out.
    GifRecipe big;
    big.width = big.height = 2000;
    big.compress = true;
    big.frames = {solid_frame(big, 1, 10)};
    const QByteArray big_gif = make_gif(big);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"bomb.gif", testing::lzw_bomb_gif(1000, 1000, 1000, 1000, 700000)},
        {"large_bomb.gif", testing::lzw_bomb_gif(4096, 4096, 4096, 4096, 700000)},
        {"one_pixel_screen.gif", testing::lzw_bomb_gif(1, 1, 65535, 65535, 100)},
        {"broken.gif", big_gif.left(big_gif.indexOf('\x2c') + 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(write_bytes(path, c.bytes));
        QPointer<AnimationWindow> w = open(path);
        const auto notice = [&] { return w->canvas()->find_withtag(QStringLiteral("gif_error")); };
        // The test polls for the notice and not for a fixed time, since it may be there when
        // open() returns or come later from the worker. The long limit only matters on failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice().empty(); }, 60000));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->gif(), nullptr);
        ASSERT_NE(w->drawn(), nullptr);
        EXPECT_EQ(w->drawn()->tag(), QStringLiteral("particle"));
        EXPECT_TRUE(w->canvas()->item(notice().front())->text.startsWith(QStringLiteral("Erreur GIF :\n")));
        EXPECT_TRUE(w->canvas()->find_withtag(QStringLiteral("gif")).empty());
        w->close_overlay();
        flush();
    }
}

// A large GIF is decoded on the worker: the event loop turns meanwhile (a
// timer ticks before the first frame shows), frames follow, and a key closes
// the overlay while a frame is being decoded.
TEST_F(Overlay, LargeGifsDecodeWhileTheEventLoopTurns)
{
    GifRecipe recipe;
    recipe.width = recipe.height = 2048;
    recipe.compress = true;
    recipe.frames = {solid_frame(recipe, 0, 2), solid_frame(recipe, 1, 2), solid_frame(recipe, 2, 2)};
    const QString path = gif_file(recipe, QStringLiteral("large.gif"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    // A zero interval makes the timer fire whenever the event loop turns, so ticks measures
    // whether the loop is free. Decoding on this thread would leave the count unchanged until the
    // first frame was shown.
    ticker.start(0);
    QPointer<AnimationWindow> w = open(path);
    ASSERT_NE(w->gif(), nullptr);
    EXPECT_TRUE(w->gif()->on_worker());
    const int ticks_at_open = ticks;
    // gif_item() is 0 until a first frame is on the canvas, although gif() is already set. Other
    // tests can read the item straight after opening; here it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->gif_item() != 0; }, 60000));
    EXPECT_GT(ticks, ticks_at_open);  // the loop turned while the first frame was decoded
    EXPECT_EQ(centre_pixel(*w), qRgb(255, 0, 0));
    // The square picture is limited by the lower side of the canvas: 700 less 100 px gives 600,
    // and both sides shrink alike to keep its shape.
    EXPECT_EQ(w->canvas()->item(w->gif_item())->image.size(), QSize(600, 600));  // 1000 x 700, fitted
    ASSERT_TRUE(QTest::qWaitFor([&] { return centre_pixel(*w) == qRgb(0, 0, 255); }, 60000));

    QTest::keyClick(&app(), Qt::Key_X);
    EXPECT_FALSE(w->running());
    flush();
    EXPECT_FALSE(w);
    // The overlay is gone, but a decoding task may still be running in the global pool. Waiting
    // here keeps it from running on into the fixture's tear-down or the next test.
    QThreadPool::globalInstance()->waitForDone();  // the worker's task ends on its own
}

// ---------------------------------------------------------------------------
// From the practice page

class Congratulation : public Overlay {
protected:
    PracticeFrame& free_page()
    {
        app().show_page(QStringLiteral("free"));
        auto* page = app().page<PracticeFrame>(QStringLiteral("free"));
        EXPECT_NE(page, nullptr);
        page->set_text(QStringLiteral("ab"));
        return *page;
    }
    // The search covers the whole widget tree and also finds overlays that are closed but not yet
    // destroyed. Call flush() after a close before expecting an empty list.
    QList<AnimationWindow*> overlays() { return app().findChildren<AnimationWindow*>(); }
};

TEST_F(Congratulation, ATextTypedWithoutErrorOpensTheConfiguredAnimation)
{
    app().config().set("congrats_anim", "Chat amoureux");
    PracticeFrame& page = free_page();
    QTest::keyClicks(page.input_entry(), QStringLiteral("ab"));
    EXPECT_TRUE(overlays().isEmpty());  // 400 ms later
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlays().isEmpty(); }, 1500));
    EXPECT_EQ(overlays().front()->anim_name(), QStringLiteral("Chat amoureux"));
    EXPECT_EQ(overlays().front()->parentWidget(), &app());
}

TEST_F(Congratulation, NoneWhenOffOrWhenRestartedOrLeftWithinTheWait)
{
    enum Case { Off, Restart, OtherPage };
    for (Case c : {Off, Restart, OtherPage}) {
        SCOPED_TRACE(int(c));
        // Written in every pass, so the two later cases switch the setting on again after Off has
        // cleared it.
        app().config().set("show_congrats", c != Off);
        PracticeFrame& page = free_page();
        QTest::keyClicks(page.input_entry(), QStringLiteral("ab"));
        if (c == Restart)
            page.restart();
        else if (c == OtherPage)
            app().show_page(QStringLiteral("home"));
        // Longer than the 400 ms between the last key and the opening, so an overlay that was
        // still on its way would have appeared.
        QTest::qWait(700);
        EXPECT_TRUE(overlays().isEmpty());
    }
}

TEST_F(Congratulation, AnyKeyClosesTheOverlayAndIsTypedNowhere)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_X}) {
        SCOPED_TRACE(int(key));
        PracticeFrame& page = free_page();
        // Toggling is conditional because full screen stays on from one pass to the next; a second
        // toggle would leave it and spoil the check on Escape.
        if (!app().fullscreen())
            app().toggle_fullscreen_practice();
        QTest::keyClicks(page.input_entry(), QStringLiteral("ab"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !overlays().isEmpty(); }, 1500));
        // A new text waits under the overlay: the key must not start it.
        page.set_text(QStringLiteral("x a"));
        // The key goes to the input entry, not to the overlay, so the overlay has to catch it on
        // the way. The waiting text begins with x and contains a space, so a leaked X or Space
        // would be typed into it.
        QTest::keyClick(page.input_entry(), key);
        flush();
        EXPECT_TRUE(overlays().isEmpty());
        EXPECT_EQ(page.exercise().total_keystrokes(), 0);
        EXPECT_TRUE(app().fullscreen());  // Escape only closed the overlay
        // Keys go to the exercise again once it is closed.
        QTest::keyClick(page.input_entry(), Qt::Key_X);
        // Counts exactly one key, which also shows that the zero above came from the overlay and
        // not from an exercise that takes no input.
        EXPECT_EQ(page.exercise().total_keystrokes(), 1);
    }
}

}  // namespace
}  // namespace clavora
