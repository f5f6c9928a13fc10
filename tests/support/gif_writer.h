#pragma once
// Writes small real GIF89a files for the tests: a 4-colour palette, frames of
// palette indices with their own delays, an optional transparent colour. The
// LZW stream clears its table every two pixels, so every code is 3 bits wide
// (valid for every decoder, compact enough for test pictures).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace clavora::testing {

struct GifFrame {
    std::vector<std::uint8_t> pixels;  // width x height palette indices (0 to 3)
    int delay_cs = 10;                 // hundredths of a second
    bool has_control = true;           // false: no graphic control block (no delay given)
};

struct GifRecipe {
    int width = 4;
    int height = 4;
    // 0xAARRGGBB, as QRgb writes colours: red, green, blue, white.
    std::array<std::uint32_t, 4> palette{0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    int transparent = -1;  // palette index drawn transparent, -1 for none
    std::vector<GifFrame> frames;
};

inline GifFrame solid_frame(const GifRecipe& recipe, std::uint8_t index, int delay_cs)
{
    return GifFrame{std::vector<std::uint8_t>(std::size_t(recipe.width * recipe.height), index), delay_cs, true};
}

namespace detail {
inline void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

inline QByteArray lzw(const std::vector<std::uint8_t>& pixels)
{
    constexpr int CLEAR = 4, END = 5, WIDTH = 3;
    QByteArray bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    auto put_code = [&](int code) {
        acc |= std::uint32_t(code) << bits;
        bits += WIDTH;
        while (bits >= 8) {
            bytes.append(char(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            put_code(CLEAR);
        put_code(pixels[i] & 3);
    }
    put_code(END);
    if (bits > 0)
        bytes.append(char(acc & 0xff));
    // Sub-blocks of at most 255 bytes, then the empty block.
    QByteArray out;
    out.append(char(2));  // minimum code size
    for (qsizetype i = 0; i < bytes.size(); i += 255) {
        const QByteArray chunk = bytes.mid(i, 255);
        out.append(char(chunk.size()));
        out.append(chunk);
    }
    out.append(char(0));
    return out;
}
}  // namespace detail

inline QByteArray make_gif(const GifRecipe& recipe)
{
    QByteArray out("GIF89a");
    detail::put16(out, recipe.width);
    detail::put16(out, recipe.height);
    out.append(char(0x91));  // global palette of 4 colours
    out.append(char(0));
    out.append(char(0));
    for (std::uint32_t c : recipe.palette) {
        out.append(char((c >> 16) & 0xff));
        out.append(char((c >> 8) & 0xff));
        out.append(char(c & 0xff));
    }
    out.append(QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19));  // loop for ever
    for (const GifFrame& f : recipe.frames) {
        if (f.has_control) {
            out.append(QByteArray("\x21\xf9\x04", 3));
            out.append(char(recipe.transparent >= 0 ? 0x09 : 0x08));  // restore to background, transparency
            detail::put16(out, f.delay_cs);
            out.append(char(recipe.transparent >= 0 ? recipe.transparent : 0));
            out.append(char(0));
        }
        out.append(char(0x2c));
        detail::put16(out, 0);
        detail::put16(out, 0);
        detail::put16(out, recipe.width);
        detail::put16(out, recipe.height);
        out.append(char(0));
        out.append(detail::lzw(f.pixels));
    }
    out.append(char(0x3b));
    return out;
}

inline bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace clavora::testing
