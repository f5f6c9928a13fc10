/*
 * Builds small GIFs in memory, damages or enlarges some, and checks what GifBlocks reports from
 * picture to picture. The delay tests go through walk(), which writes the bytes to disk and opens
 * them by path; the pixel-count and refusal tests pass the bytes directly and call next_image().
 * Either way the caller asks until nothing comes back and then reads complete(), which tells a
 * proper end from a mere stop.
 */
#include "core/animation/gif_blocks.h"

#include "support/gif_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace clavora {
namespace {

using testing::GifRecipe;
using testing::make_gif;
using testing::solid_frame;
using testing::write_bytes;

struct Walk {
    std::vector<int> delays;
    bool complete = false;
};

Walk walk(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.gif"));
    EXPECT_TRUE(write_bytes(path, bytes));
    GifBlocks blocks(path);
    Walk w;
    while (const std::optional<int> d = blocks.next_image_delay())
        w.delays.push_back(*d);
    EXPECT_FALSE(blocks.next_image_delay());  // stays at the end
    w.complete = blocks.complete();
    EXPECT_EQ(blocks.images(), int(w.delays.size()));
    return w;
}

// Delays are given in hundredths of a second, so 5, 0 and 1 come back as 50, 0 and 10 ms. The last
// frame has no control block: its 30 must not show up, and the walk answers NO_DELAY, which is
// distinct from a written 0.
GifRecipe three_frames()
{
    GifRecipe recipe;
    recipe.frames = {solid_frame(recipe, 0, 5), solid_frame(recipe, 1, 0), solid_frame(recipe, 2, 1)};
    recipe.frames.push_back(solid_frame(recipe, 3, 30));
    recipe.frames.back().has_control = false;
    return recipe;
}

TEST(GifBlocks, DelaysAsTheFileWritesThem)
{
    const Walk w = walk(make_gif(three_frames()));
    EXPECT_EQ(w.delays, (std::vector<int>{50, 0, 10, GifBlocks::NO_DELAY}));
    EXPECT_TRUE(w.complete);
}

TEST(GifBlocks, OtherBlocksAndLocalColourTablesAreSteppedOver)
{
    QByteArray gif = make_gif(three_frames());
    // A comment block before the first picture.
    const qsizetype first = gif.indexOf(QByteArray("\x21\xf9", 2));
    // The explicit length of 9 keeps the closing zero byte: 2 bytes of introducer and label, 1 of
    // length, 5 of text, 1 terminator.
    gif.insert(first, QByteArray("\x21\xfe\x05hello\x00", 9));
    // The first picture carries a local colour table of 2 colours.
    const qsizetype image = gif.indexOf('\x2c', first + 9);
    // An image descriptor is 10 bytes with its flags at offset 9. 0x80 announces a local table and
    // size bits of 0 mean 2 colours, so 6 bytes follow it.
    gif[image + 9] = char(0x80);
    gif.insert(image + 10, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    const Walk w = walk(gif);
    EXPECT_EQ(w.delays, (std::vector<int>{50, 0, 10, GifBlocks::NO_DELAY}));
    EXPECT_TRUE(w.complete);
}

TEST(GifBlocks, CutShortOrDamagedFilesStopWithoutComplete)
{
    const QByteArray whole = make_gif(three_frames());
    const qsizetype second = whole.indexOf('\x2c', whole.indexOf('\x2c') + 1);
    // 13 bytes are the signature and screen descriptor. second + 14 keeps the second picture's
    // descriptor and 4 more bytes: begun, but not counted.
    const struct {
        const char* what;
        QByteArray bytes;
        std::size_t images;
    } cases[] = {
        {"empty", QByteArray(), 0},
        {"not a GIF", QByteArray("PNG and more words than a header"), 0},
        {"header only", whole.left(13), 0},
        {"cut inside the second picture", whole.left(second + 14), 1},
        {"no trailer", whole.left(whole.size() - 1), 4},
        {"garbage after a picture", whole.left(second) + QByteArray("\x99\x99\x99", 3), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.bytes);
        EXPECT_EQ(w.delays.size(), c.images);
        EXPECT_FALSE(w.complete);
    }
    EXPECT_FALSE(GifBlocks(QStringLiteral("/no/such/file.gif")).next_image_delay());
}

// The LZW codes are followed to count the pixels they write: exactly the
// picture's for honest data, whatever the encoder; far more for a bomb.
TEST(GifBlocks, HonestPicturesWriteTheirOwnPixelsCount)
{
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        GifRecipe recipe;
        recipe.width = 300;
        recipe.height = 211;
        recipe.compress = compress;
        // The flat frame gives the encoder long runs, this one scattered values from 0 to 3; both
        // must count 300 x 211 = 63300 pixels.
        testing::GifFrame noise{std::vector<std::uint8_t>(std::size_t(300 * 211)), 10, true};
        for (std::size_t i = 0; i < noise.pixels.size(); ++i)
            noise.pixels[i] = std::uint8_t((i * 2654435761u) >> 7) & 3;
        recipe.frames = {solid_frame(recipe, 1, 10), noise};
        GifBlocks blocks(make_gif(recipe));
        for (int i = 0; i < 2; ++i) {
            const std::optional<GifBlocks::Image> image = blocks.next_image();
            ASSERT_TRUE(image);
            EXPECT_EQ(image->refusal, QString());
            EXPECT_EQ(image->width, 300);
            EXPECT_EQ(image->pixels, 300 * 211);
        }
        EXPECT_FALSE(blocks.next_image());
        EXPECT_TRUE(blocks.complete());
    }
}

TEST(GifBlocks, PicturesTooLargeOrAskingTooMuchWorkAreRefusedAndEndTheWalk)
{
    QByteArray bad_code_size = testing::lzw_bomb_gif(4, 4, 4, 4, 10);
    // The byte after the 10-byte descriptor is the LZW minimum code size; GIF allows at most 8.
    bad_code_size[bad_code_size.indexOf('\x2c') + 10] = char(12);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"bomb", testing::lzw_bomb_gif(1000, 1000, 1000, 1000, 60000), "LZW bomb"},
        {"bomb in a tiny picture", testing::lzw_bomb_gif(1, 1, 1, 1, 5000), "LZW bomb"},
        {"65535 x 65535 on a 1 x 1 screen", testing::lzw_bomb_gif(1, 1, 65535, 65535, 10), "too large"},
        {"invalid code size", bad_code_size, "code size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GifBlocks blocks(c.bytes);
        // A refused picture is still returned, with the reason in refusal; only the call after it
        // returns nothing.
        const std::optional<GifBlocks::Image> image = blocks.next_image();
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->refusal.contains(QLatin1String(c.reason))) << image->refusal.toStdString();
        // Refused early: never more than the limit and one table's worth.
        EXPECT_LE(image->pixels, GifBlocks::work_limit(qint64(image->width) * image->height) + 4096);
        EXPECT_FALSE(blocks.next_image());
        EXPECT_FALSE(blocks.complete());
    }
    // The limit is the caller's.
    GifBlocks small_limit(testing::lzw_bomb_gif(4, 4, 2000, 1000, 10), 1000 * 1000);
    // 2000 x 1000 is 2000000 pixels, twice the limit given to the constructor.
    EXPECT_TRUE(small_limit.next_image()->refusal.contains(QLatin1String("too large")));
}

}  // namespace
}  // namespace clavora
