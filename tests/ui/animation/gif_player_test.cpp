/*
 * Checks GifPlayer against GIFs built in memory from recipes, saved to a temporary folder and
 * opened from there. The usual path is open with the room available, then advance step by step
 * while the pixels, index and delay shown are compared with the recipe. Small pictures have their
 * first frame as soon as open returns; large ones are decoded on a worker, so their tests go
 * through step_ready, which waits for the outcome. Other tests cover the memory budget for kept
 * frames, damaged or oversized files, and destruction in the middle of a decode.
 */
#include "ui/animation/gif_player.h"

#include "support/gif_writer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <random>

namespace clavora {
namespace {

using testing::GifFrame;
using testing::GifRecipe;
using testing::make_gif;
using testing::solid_frame;
using testing::write_bytes;

// GoogleTest builds a new fixture for each test, so files written by one test are not seen by the
// next, and the folder is removed with the fixture.
class GifPlayerTest : public ::testing::Test {
protected:
    // Calls without a name go to the same t.gif, so a test that needs two files at once must name
    // them.
    QString file(const QByteArray& bytes, const char* name = "t.gif")
    {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(write_bytes(path, bytes));
        return path;
    }
    static QRgb pixel(const GifPlayer& p, int x, int y) { return p.frame().toImage().pixel(x, y); }
    QTemporaryDir dir_;
};

TEST_F(GifPlayerTest, FramesInOrderWithTheirOwnDelaysThenLoop)
{
    GifRecipe recipe;
    // Delays are in hundredths of a second, as GIF stores them: 5 becomes 50 ms and 30 becomes 300
    // ms. A written 0 is expected back as 0 here, because the other frames do have delays.
    recipe.frames = {solid_frame(recipe, 0, 5), solid_frame(recipe, 1, 30), solid_frame(recipe, 2, 0)};
    recipe.frames.push_back(solid_frame(recipe, 3, 12));
    recipe.frames.back().has_control = false;  // no delay given
    GifPlayer p;
    ASSERT_TRUE(p.open(file(make_gif(recipe)), 1000, 700)) << p.error().toStdString();
    // The last row shows that the 12 given to the fourth frame is not used: without a control
    // block the player falls back to 80 ms, not 120.
    const struct {
        QRgb colour;
        int delay;
    } expected[] = {{qRgb(255, 0, 0), 50}, {qRgb(0, 255, 0), 300}, {qRgb(0, 0, 255), 0}, {qRgb(255, 255, 255), 80}};
    for (int loop = 0; loop < 2; ++loop) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(loop * 10 + i);
            // open already shows frame 0, so the very first round must not advance. The second
            // loop does, which checks the wrap from frame 3 back to frame 0.
            if (loop || i) {
                ASSERT_TRUE(p.advance()) << p.error().toStdString();
            }
            EXPECT_EQ(p.index(), i);
            EXPECT_EQ(pixel(p, 2, 2), expected[i].colour);
            EXPECT_EQ(p.delay_ms(), expected[i].delay);
        }
    }
    EXPECT_EQ(p.frame_count(), 4);
    EXPECT_TRUE(p.frames_cached());
    EXPECT_TRUE(p.error().isEmpty());
}

TEST_F(GifPlayerTest, AGifWhoseFramesAllSayZeroIsPacedAfterItsFirstLoop)
{
    GifRecipe recipe;
    recipe.frames = {solid_frame(recipe, 0, 0), solid_frame(recipe, 1, 0)};
    GifPlayer p;
    ASSERT_TRUE(p.open(file(make_gif(recipe)), 1000, 700));
    // Both frames still report 0 during the first loop: a later frame could have a delay, so the
    // player cannot yet tell that they are all zero.
    EXPECT_EQ(p.delay_ms(), 0);
    ASSERT_TRUE(p.advance());
    EXPECT_EQ(p.delay_ms(), 0);
    ASSERT_TRUE(p.advance());  // the loop is known now
    EXPECT_EQ(p.delay_ms(), GifPlayer::ALL_ZERO_DELAY_MS);
}

TEST_F(GifPlayerTest, ShrunkToFitKeepingItsProportionsNeverEnlarged)
{
    // The expected sizes leave 40 px of the width and 100 px of the height unused: a room of 1000
    // x 700 gives 960 x 600. The smaller ratio wins: 2000 x 100 has 960/2000 = 0.48 and 600/100 =
    // 6, so it becomes 960 x 48. A ratio above 1 is not applied, hence 4 x 4 stays as it is.
    const struct {
        int w, h, room_w, room_h;
        QSize expected;
    } cases[] = {
        {4, 4, 1000, 700, {4, 4}},           // small: kept
        {960, 600, 1000, 700, {960, 600}},   // exactly the room
        {2000, 100, 1000, 700, {960, 48}},   // too wide: 0.48
        {300, 1200, 1000, 700, {150, 600}},  // too tall: 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w * 10000 + c.h);
        GifRecipe recipe;
        recipe.width = c.w;
        recipe.height = c.h;
        recipe.frames = {solid_frame(recipe, 2, 10)};
        GifPlayer p;
        ASSERT_TRUE(p.open(file(make_gif(recipe)), c.room_w, c.room_h)) << p.error().toStdString();
        EXPECT_EQ(p.source_size(), QSize(c.w, c.h));
        EXPECT_EQ(p.frame().size(), c.expected);
        EXPECT_EQ(pixel(p, c.expected.width() / 2, c.expected.height() / 2), qRgb(0, 0, 255));
        ASSERT_TRUE(p.advance());  // one frame: itself again
        EXPECT_EQ(p.index(), 0);
    }
}

TEST_F(GifPlayerTest, TransparencyIsKept)
{
    GifRecipe recipe;
    recipe.width = 8;
    recipe.height = 2;
    recipe.transparent = 3;
    // Sixteen pixels fill the 8 x 2 picture with the transparent index 3; only the first is then
    // given a visible colour. Pixel (5, 1) is entry 13, still transparent.
    GifFrame f{std::vector<std::uint8_t>(16, 3), 10, true};
    f.pixels[0] = 0;
    recipe.frames = {f};
    GifPlayer p;
    ASSERT_TRUE(p.open(file(make_gif(recipe)), 1000, 700));
    const QImage img = p.frame().toImage();
    EXPECT_TRUE(img.hasAlphaChannel());
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(img.pixel(5, 1)), 0);
}

TEST_F(GifPlayerTest, UnusableFilesAreRefusedWithAReason)
{
    GifRecipe good;
    good.frames = {solid_frame(good, 0, 10), solid_frame(good, 1, 10)};
    const QByteArray whole = make_gif(good);
    GifRecipe big;
    big.width = big.height = 20000;
    // The picture is appended by hand because a GifFrame holds one byte a pixel, which at this
    // size would be 400 million bytes. The last byte is removed first so that the picture comes
    // before the end of the file.
    QByteArray huge = make_gif(big);
    huge.chop(1);
    // The length is passed because the literal contains zero bytes, and a plain C string would end
    // at the first of them.
    huge.append("\x2c\x00\x00\x00\x00\x20\x4e\x20\x4e\x00\x02\x02\x4c\x01\x00\x3b", 16);
    const struct {
        const char* what;
        QByteArray bytes;
        // Rows that leave this out get a usable width. The "no room" row gives 40, which is just
        // what the player keeps free, so nothing is left for the picture.
        int room_w = 1000;
    } cases[] = {
        {"empty", QByteArray()},         {"noise", QByteArray(300, 'z')},
        {"header only", whole.left(13)}, {"cut in the first frame", whole.left(whole.indexOf('\x2c') + 12)},
        {"20000 x 20000 px", huge},      {"no room", whole, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GifPlayer p;
        EXPECT_FALSE(p.open(file(c.bytes), c.room_w, 700));
        EXPECT_FALSE(p.error().isEmpty());
    }
    GifPlayer missing;
    EXPECT_FALSE(missing.open(dir_.filePath(QStringLiteral("none.gif")), 1000, 700));
}

TEST_F(GifPlayerTest, CutShortAfterGoodFramesPlaysThoseAndSaysWhy)
{
    GifRecipe recipe;
    recipe.frames = {solid_frame(recipe, 0, 10), solid_frame(recipe, 1, 10), solid_frame(recipe, 2, 10)};
    const QByteArray whole = make_gif(recipe);
    // Cut inside the third image's data.
    const qsizetype third = whole.indexOf('\x2c', whole.indexOf('\x2c', whole.indexOf('\x2c') + 1) + 1);
    // indexOf gives -1 when there is no third separator, and the cut would then fall before the
    // first frame.
    ASSERT_GT(third, 0);
    GifPlayer p;
    ASSERT_TRUE(p.open(file(whole.left(third + 12)), 1000, 700));
    QList<QRgb> seen;
    for (int i = 0; i < 6; ++i) {
        // The colour is noted before the step, so six rounds over the two whole frames give red,
        // green three times. The steps keep succeeding although an error is set: here error
        // explains the missing end and does not stop the playing.
        seen << pixel(p, 1, 1);
        ASSERT_TRUE(p.advance());
    }
    EXPECT_EQ(seen, (QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 0, 0),
                                 qRgb(0, 255, 0)}));
    EXPECT_FALSE(p.error().isEmpty());
}

// A GIF too long to keep in memory is decoded again on every loop, one frame
// at a time, and plays the same.
TEST_F(GifPlayerTest, LongGifsAreDecodedAgainOnEachLoop)
{
    GifRecipe recipe;
    recipe.width = 900;
    recipe.height = 600;  // 2.1 MB a frame
    // 900 x 600 x 4 bytes is 2.16 MB, so 40 frames come to about 86 MB. The count must stay a
    // multiple of the four colours, or step % 4 below would no longer match the frame after a
    // wrap.
    for (int i = 0; i < 40; ++i)
        recipe.frames.push_back(solid_frame(recipe, std::uint8_t(i % 4), 4));
    GifPlayer p;
    ASSERT_TRUE(p.open(file(make_gif(recipe)), 1920, 1080));
    // 89 steps pass the end twice, at 40 and at 80, so the file is decoded afresh more than once.
    for (int step = 1; step < 90; ++step) {
        ASSERT_TRUE(p.advance()) << p.error().toStdString();
        ASSERT_EQ(p.index(), step % 40);
        ASSERT_EQ(pixel(p, 450, 300), recipe.palette[std::size_t(step % 4)]);
    }
    EXPECT_FALSE(p.frames_cached());
    EXPECT_EQ(p.frame_count(), 40);
}

TEST_F(GifPlayerTest, TinyFramesAreCountedWholeAndLetGoAFewAtATime)
{
    // 1 x 1 frames: 4 bytes of pixels each, but what they cost whole runs
    // past the budget long before their pixels would.
    const qint64 cost = 4 + GifPlayer::FRAME_OVERHEAD_BYTES;
    const int fit = int(GifPlayer::CACHE_BYTES / cost);
    GifRecipe recipe;
    recipe.width = 1;
    recipe.height = 1;
    recipe.frames = {solid_frame(recipe, 0, 2), solid_frame(recipe, 1, 2)};
    const QByteArray two = make_gif(recipe);
    QByteArray bytes = two.left(two.size() - 1);  // without the trailer
    // Takes the two frames alone: it skips the 44 bytes that come before the first one and leaves
    // out the trailer, hence 45 less in length. The offset must follow if make_gif writes a longer
    // start.
    const QByteArray pair = two.mid(44, two.size() - 45);
    // Always even, and about 2000 more than fit: fit = 10001 gives (5000 + 1000) * 2 = 12000. The
    // surplus gives the player enough steps to let go of everything before the held count is
    // checked for zero.
    const int frames = (fit / 2 + 1000) * 2;  // pairs of frames
    for (int i = 2; i < frames; i += 2)
        bytes += pair;
    bytes += ';';
    GifPlayer p;
    ASSERT_TRUE(p.open(file(bytes), 1920, 1080)) << p.error().toStdString();
    std::size_t most = 0, before = 0;
    int dropped_at = -1;
    for (int step = 1; step <= frames + 10; ++step) {
        ASSERT_TRUE(p.advance()) << step << ": " << p.error().toStdString();
        ASSERT_EQ(p.index(), step % frames);
        const std::size_t held = p.held_frames();
        ASSERT_LE(qint64(held) * cost, GifPlayer::CACHE_BYTES) << step;
        // Let go RELEASE_PER_STEP at a step at most, never all at once.
        ASSERT_LE(before, held + GifPlayer::RELEASE_PER_STEP) << step;
        if (dropped_at < 0 && held < before)
            dropped_at = step;
        most = std::max(most, held);
        before = held;
    }
    EXPECT_GT(dropped_at, fit - 10);  // kept as long as they fit
    EXPECT_GE(most, std::size_t(fit) - 10);
    EXPECT_EQ(p.held_frames(), 0u);
    EXPECT_FALSE(p.frames_cached());
    EXPECT_EQ(p.frame_count(), frames);
    // The last step lands on frame 10, and the even total keeps colours in turn across the wrap.
    EXPECT_EQ(pixel(p, 0, 0), recipe.palette[std::size_t((frames + 10) % 2)]);
}

TEST_F(GifPlayerTest, AFileOverTheLimitIsRefusedWithTheLimit)
{
    GifRecipe recipe;
    recipe.frames = {solid_frame(recipe, 0, 10)};
    const QString path = file(make_gif(recipe));
    {
        // The inner block closes the file before the player opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(GifPlayer::MAX_FILE_BYTES + 1));  // sparse: nothing is written
    }
    GifPlayer p;
    EXPECT_FALSE(p.open(path, 1920, 1080));
    // One byte over the limit already reads as 129 Mo: the size is rounded up, so the message
    // cannot say that 128 is more than 128.
    EXPECT_TRUE(p.error().contains(QStringLiteral("129 Mo"))) << p.error().toStdString();
    EXPECT_TRUE(p.error().contains(QStringLiteral("128 Mo"))) << p.error().toStdString();
}

// One step (the first frame when none shows yet), waiting for the worker as
// long as it takes; false when the player gives up.
bool step_ready(GifPlayer& p)
{
    bool ok = true;
    // advance comes first in the predicate because waiting is only meaningful once a step has been
    // asked for. A true result with waiting still set means the frame is not there yet, and
    // qWaitFor runs the event loop before asking again. The wait ends at the first settled step,
    // so it does not run on to the next frame.
    const bool settled = QTest::qWaitFor([&] { return !(ok = p.advance()) || !p.waiting(); }, 120000);
    return settled && ok && p.has_frame();
}

// Files made to keep a decoder busy, or damaged, give up with a reason,
// whether the screen is small (decoded here) or large (on the worker).
TEST_F(GifPlayerTest, HostileFilesGiveUpWithAReason)
{
    GifRecipe big;
    big.width = big.height = 2000;
    big.compress = true;
    big.frames = {solid_frame(big, 1, 10)};
    const QByteArray big_gif = make_gif(big);
    // The reason is looked for inside the message, so these words are part of what is tested.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"LZW bomb, 1000 x 1000", testing::lzw_bomb_gif(1000, 1000, 1000, 1000, 600000), "LZW bomb"},
        {"LZW bomb, 4096 x 4096", testing::lzw_bomb_gif(4096, 4096, 4096, 4096, 600000), "LZW bomb"},
        {"1 x 1 screen, 65535 x 65535 picture", testing::lzw_bomb_gif(1, 1, 65535, 65535, 100), "too large"},
        {"1 x 1 screen, 2000 x 2000 picture", testing::lzw_bomb_gif(1, 1, 2000, 2000, 100), "too large"},
        {"2000 x 2000, cut in its data", big_gif.left(big_gif.indexOf('\x2c') + 40), "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GifPlayer p;
        // Either outcome is accepted from open: decoding on the spot can refuse at once, while the
        // worker finds the trouble only after open has returned. Both must end without a frame and
        // with the reason.
        if (p.open(file(c.bytes), 1920, 1080)) {
            EXPECT_FALSE(step_ready(p));
            EXPECT_FALSE(p.advance());  // and stays given up
        }
        EXPECT_FALSE(p.has_frame());
        EXPECT_TRUE(p.error().contains(QLatin1String(c.reason))) << p.error().toStdString();
    }
}

// Real LZW data, as painting programs write it, through both paths: a
// picture of noise comes back pixel for pixel.
TEST_F(GifPlayerTest, CompressedFramesDecodeExactlyHereAndOnTheWorker)
{
    // 300 x 300 is 90,000 pixels and 1100 x 1100 is 1,210,000. WORKER_PIXELS must lie between
    // them, or the test would still pass while covering a single path.
    for (const int side : {300, 1100}) {
        SCOPED_TRACE(side);
        GifRecipe recipe;
        recipe.width = recipe.height = side;
        recipe.compress = true;
        // A fixed seed for each size makes the noise the same on every run, so a failure can be
        // repeated.
        std::mt19937 random{unsigned(side)};
        for (int f = 0; f < 3; ++f) {
            GifFrame frame{std::vector<std::uint8_t>(std::size_t(side * side)), 10, true};
            // Frame 0 draws from two colours, frame 1 from three and frame 2 from four. Another
            // frame would reach index 4, past the colours used in these tests.
            for (auto& px : frame.pixels)
                px = std::uint8_t(random() % (f + 2));
            recipe.frames.push_back(std::move(frame));
        }
        GifPlayer p;
        // The room is large enough for 1100 x 1100 unscaled; a shrunk picture could not be
        // compared pixel for pixel.
        ASSERT_TRUE(p.open(file(make_gif(recipe)), 2000, 1300)) << p.error().toStdString();
        EXPECT_EQ(p.on_worker(), side * side > GifPlayer::WORKER_PIXELS);
        if (!p.has_frame()) {
            ASSERT_TRUE(step_ready(p)) << p.error().toStdString();
        }
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(f);
            ASSERT_EQ(p.index(), f % 3);
            const QImage img = p.frame().toImage();
            ASSERT_EQ(img.size(), QSize(side, side));
            const auto& pixels = recipe.frames[std::size_t(f % 3)].pixels;
            // Samples one pixel in 97. As 97 shares no factor with either width, the samples move
            // through the columns: at width 300, entry 388 is pixel (88, 1).
            for (int i = 0; i < side * side; i += 97)
                ASSERT_EQ(img.pixel(i % side, i / side), recipe.palette[pixels[std::size_t(i)]]) << i;
            ASSERT_TRUE(step_ready(p)) << p.error().toStdString();
        }
        EXPECT_TRUE(p.error().isEmpty());
    }
}

// A player destroyed while the worker is on a frame: nothing waits, and the
// task finishes on its own (under the address sanitizer, nothing is touched
// after it is freed).
TEST_F(GifPlayerTest, DestroyedWhileTheWorkerDecodes)
{
    GifRecipe recipe;
    recipe.width = recipe.height = 2048;
    recipe.compress = true;
    recipe.frames = {solid_frame(recipe, 0, 10), solid_frame(recipe, 1, 10)};
    const QString path = file(make_gif(recipe));
    for (int i = 0; i < 5; ++i) {
        auto p = std::make_unique<GifPlayer>();
        ASSERT_TRUE(p->open(path, 1920, 1080));
        EXPECT_TRUE(p->on_worker());
        // Odd rounds wait for the first frame before destroying the player; even ones destroy it
        // straight after open, with that frame possibly still being decoded.
        if (i % 2) {
            EXPECT_TRUE(step_ready(*p));
        }
        p.reset();
    }
    // Lets tasks left in the pool finish inside this test, while the sanitizer can still attach a
    // bad access to it and the temporary folder exists.
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace
}  // namespace clavora
