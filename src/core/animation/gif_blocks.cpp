#include "core/animation/gif_blocks.h"

namespace clavora {

namespace {
constexpr unsigned char EXTENSION = 0x21;
constexpr unsigned char IMAGE = 0x2c;
constexpr unsigned char TRAILER = 0x3b;
constexpr unsigned char GRAPHIC_CONTROL = 0xf9;

int colour_table_bytes(unsigned char packed)
{
    return (packed & 0x80) ? 3 * (1 << ((packed & 0x07) + 1)) : 0;
}
}  // namespace

GifBlocks::GifBlocks(const QString& path) : file_(path) {}

bool GifBlocks::read_(char* data, qint64 size)
{
    return file_.read(data, size) == size;
}

bool GifBlocks::skip_(qint64 size)
{
    return file_.skip(size) == size;
}

bool GifBlocks::skip_sub_blocks_()
{
    for (;;) {
        char n = 0;
        if (!read_(&n, 1))
            return false;
        if (n == 0)
            return true;
        if (!skip_((unsigned char)n))
            return false;
    }
}

bool GifBlocks::start_()
{
    started_ = true;
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    char header[13];
    if (!read_(header, 13) || !(QByteArrayView(header, 6) == "GIF89a" || QByteArrayView(header, 6) == "GIF87a"))
        return false;
    return skip_(colour_table_bytes((unsigned char)header[10]));
}

std::optional<int> GifBlocks::next_image_delay()
{
    if (broken_ || trailer_)
        return std::nullopt;
    if (!started_ && !start_()) {
        broken_ = true;
        return std::nullopt;
    }
    int delay = NO_DELAY;
    for (;;) {
        char intro = 0;
        if (!read_(&intro, 1))
            break;
        const auto kind = (unsigned char)intro;
        if (kind == TRAILER) {
            trailer_ = true;
            return std::nullopt;
        }
        if (kind == EXTENSION) {
            char label = 0;
            if (!read_(&label, 1))
                break;
            if ((unsigned char)label == GRAPHIC_CONTROL) {
                char block[5];  // size, flags, delay (2 bytes, hundredths of a second), transparent index
                if (!read_(block, 5) || block[0] < 4 || !skip_((unsigned char)block[0] - 4))
                    break;
                delay = ((unsigned char)block[2] | ((unsigned char)block[3] << 8)) * 10;
            }
            if (!skip_sub_blocks_())
                break;
            continue;
        }
        if (kind == IMAGE) {
            char descriptor[9];
            char min_code_size = 0;
            if (!read_(descriptor, 9) || !skip_(colour_table_bytes((unsigned char)descriptor[8]))
                || !read_(&min_code_size, 1) || !skip_sub_blocks_())
                break;
            ++images_;
            return delay;
        }
        break;  // not a block of a GIF file
    }
    broken_ = true;
    return std::nullopt;
}

}  // namespace clavora
