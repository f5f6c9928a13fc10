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
    // Real LZW compression (a large picture in a small file) in place of the
    // 3-bit codes above.
    bool compress = false;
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
// The image data as sub-blocks of at most 255 bytes, after the minimum code size.
inline QByteArray sub_blocks(const QByteArray& bytes, int min_code_size = 2)
{
    QByteArray out;
    out.append(char(min_code_size));
    for (qsizetype i = 0; i < bytes.size(); i += 255) {
        const QByteArray chunk = bytes.mid(i, 255);
        out.append(char(chunk.size()));
        out.append(chunk);
    }
    out.append(char(0));
    return out;
}

// Codes of a growing width, packed from the low bit up, as GIF wants them.
struct CodeWriter {
    QByteArray bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    void put(int code, int width)
    {
        acc |= std::uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.append(char(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (bits > 0)
            bytes.append(char(acc & 0xff));
        return bytes;
    }
};

// Real LZW over the 4-colour alphabet: the table grows up to 4096 codes of 12
// bits, then starts again after a clear code.
inline QByteArray lzw_compressed(const std::vector<std::uint8_t>& pixels)
{
    constexpr int CLEAR = 4, END = 5, FIRST = 6, MAX_CODES = 4096;
    std::vector<std::array<std::int16_t, 4>> child(MAX_CODES);
    int next = FIRST, width = 3;
    auto reset = [&] {
        for (auto& c : child)
            c.fill(-1);
        next = FIRST;
        width = 3;
    };
    CodeWriter out;
    reset();
    out.put(CLEAR, width);
    if (pixels.empty()) {
        out.put(END, width);
        return sub_blocks(out.finish());
    }
    int prefix = pixels[0] & 3;
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i] & 3;
        const int c = child[std::size_t(prefix)][std::size_t(k)];
        if (c >= 0) {
            prefix = c;
            continue;
        }
        out.put(prefix, width);
        child[std::size_t(prefix)][std::size_t(k)] = std::int16_t(next++);
        if (next > (1 << width) && width < 12)
            ++width;
        if (next == MAX_CODES) {
            out.put(CLEAR, width);
            reset();
        }
        prefix = k;
    }
    out.put(prefix, width);
    // The decoder adds an entry on reading that last code: END may be wider.
    if (next < MAX_CODES && ++next > (1 << width) && width < 12)
        ++width;
    out.put(END, width);
    return sub_blocks(out.finish());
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
        out.append(recipe.compress ? detail::lzw_compressed(f.pixels) : detail::lzw(f.pixels));
    }
    out.append(char(0x3b));
    return out;
}

// One picture of width x height on a screen of screen_w x screen_h whose LZW
// data is `codes` codes that each name the newest table entry: every string
// one pixel longer than the last, then the longest (4,091 pixels) again and
// again. A few kilobytes ask a decoder for hundreds of millions of pixels.
inline QByteArray lzw_bomb_gif(int screen_w, int screen_h, int width, int height, int codes)
{
    constexpr int CLEAR = 4, END = 5, MAX_CODES = 4096;
    detail::CodeWriter data;
    int width_bits = 3, avail = CLEAR + 2;
    data.put(CLEAR, width_bits);
    data.put(0, width_bits);
    for (int i = 0; i < codes; ++i) {
        data.put(avail < MAX_CODES ? avail : MAX_CODES - 1, width_bits);
        if (avail < MAX_CODES && ++avail == (1 << width_bits) && width_bits < 12)
            ++width_bits;
    }
    data.put(END, width_bits);
    QByteArray out("GIF89a");
    detail::put16(out, screen_w);
    detail::put16(out, screen_h);
    out.append(QByteArray("\x91\x00\x00", 3));
    out.append(QByteArray("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12));
    out.append(QByteArray("\x21\xf9\x04\x08\x0a\x00\x00\x00", 8));
    out.append(char(0x2c));
    detail::put16(out, 0);
    detail::put16(out, 0);
    detail::put16(out, width);
    detail::put16(out, height);
    out.append(char(0));
    out.append(detail::sub_blocks(data.finish()));
    out.append(char(0x3b));
    return out;
}

inline bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace clavora::testing
