/*
 * Reads a GIF strictly forwards from a file or a memory buffer, one image per call. The first call
 * opens the device and checks the header; each call then passes over extensions, noting a delay,
 * until an image descriptor, whose data runs through a counter that adds up string lengths instead
 * of decoding. The device position is the state shared by all the reading steps, so each must
 * leave it exactly at the start of the next block. Damage, a refusal or the trailer ends the walk
 * for good.
 */
#include "core/animation/gif_blocks.h"

#include <QBuffer>
#include <QFile>

#include <array>

namespace clavora {

namespace {
constexpr unsigned char EXTENSION = 0x21;
constexpr unsigned char IMAGE = 0x2c;
constexpr unsigned char TRAILER = 0x3b;
constexpr unsigned char GRAPHIC_CONTROL = 0xf9;
constexpr int MAX_CODES = 4096;

// The top bit says a table is present and the low three bits give its size: 0x87 means 256 colours
// of 3 bytes, 768 bytes, while 0x07 means no table.
int colour_table_bytes(unsigned char packed)
{
    return (packed & 0x80) ? 3 * (1 << ((packed & 0x07) + 1)) : 0;
}

// The casts stop bytes above 0x7f from being sign-extended where char is signed. Bytes 0x2c 0x01
// give 300.
int le16(const char* p)
{
    return (unsigned char)p[0] | ((unsigned char)p[1] << 8);
}

// Follows LZW codes as a decoder would, keeping only the length of each
// table entry: how many pixels the codes write, never the pixels.
class LzwCounter {
public:
    // The size must be from 1 to 11: at 11 the clear code is 2048 and codes start at 12 bits, the
    // widest the table can hold.
    explicit LzwCounter(int min_code_size) : min_size_(min_code_size), clear_(1 << min_code_size) { reset_(); }

    // Takes the bytes of one sub-block; false once the end code was read.
    bool feed(const unsigned char* data, int size, GifBlocks::Image& image, qint64 limit)
    {
        // Codes are packed from the low bit up and may straddle bytes and sub-blocks, so the
        // leftover bits stay in `acc_` between calls. At most 11 are left over, so 8 more always
        // fit.
        for (int i = 0; i < size; ++i) {
            acc_ |= std::uint32_t(data[i]) << bits_;
            bits_ += 8;
            while (bits_ >= width_) {
                const int code = int(acc_ & ((1u << width_) - 1));
                acc_ >>= width_;
                bits_ -= width_;
                ++image.codes;
                if (!take_(code, image))
                    return false;
                // Passing the limit also gives false; the caller tells it from the end code by
                // looking at the counts.
                if (image.codes > limit || image.pixels > limit)
                    return false;
            }
        }
        return true;
    }

private:
    void reset_()
    {
        for (int c = 0; c < clear_; ++c)
            length_[std::size_t(c)] = 1;
        // The two codes after the single pixels are the clear and end codes, so new strings start
        // beyond them. Older lengths need no wiping, since codes from `next_` up are not looked
        // up.
        next_ = clear_ + 2;
        width_ = min_size_ + 1;
        prev_ = -1;
    }
    bool take_(int code, GifBlocks::Image& image)
    {
        if (code == clear_) {
            reset_();
            return true;
        }
        if (code == clear_ + 1)
            return false;  // the end code
        // A code past the table is counted as the longest string it could
        // stand for: the count only ever grows by what a decoder may write.
        std::int32_t written = 1;
        if (prev_ >= 0)
            written = code < next_ ? length_[std::size_t(code)] : length_[std::size_t(prev_)] + 1;
        image.pixels += written;
        // The first code after a clear adds no entry, having no predecessor. A full table stops
        // growing and the width stays at 12 bits until a clear code.
        if (prev_ >= 0 && next_ < MAX_CODES) {
            length_[std::size_t(next_)] = length_[std::size_t(prev_)] + 1;
            ++next_;
            // With a code size of 2, codes start at 3 bits and `next_` at 6; the third code after
            // a clear brings it to 8, and the code after that is read as 4 bits.
            if (next_ == (1 << width_) && width_ < 12)
                ++width_;
        }
        // Clamped so that `prev_` always names an existing entry, even after a code past the
        // table.
        prev_ = code < next_ ? code : next_ - 1;
        return true;
    }

    int min_size_;
    int clear_;
    int next_ = 0;
    int width_ = 0;
    int prev_ = -1;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
    std::array<std::int32_t, MAX_CODES> length_{};
};

}  // namespace

GifBlocks::GifBlocks(const QString& path, qint64 max_pixels)
    : device_(std::make_unique<QFile>(path)), max_pixels_(max_pixels)
{
}

GifBlocks::GifBlocks(const QByteArray& bytes, qint64 max_pixels) : max_pixels_(max_pixels)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    device_ = std::move(buffer);
}

GifBlocks::~GifBlocks() = default;

bool GifBlocks::read_(char* data, qint64 size)
{
    return device_->read(data, size) == size;
}

bool GifBlocks::skip_(qint64 size)
{
    return device_->skip(size) == size;
}

// Each sub-block starts with its length, 1 to 255; a length of 0 closes the chain.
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
    if (!device_->open(QIODevice::ReadOnly))
        return false;
    // Signature (6 bytes), screen width and height (2 each), then the flags at offset 10 and two
    // bytes not used here.
    char header[13];
    if (!read_(header, 13) || !(QByteArrayView(header, 6) == "GIF89a" || QByteArrayView(header, 6) == "GIF87a"))
        return false;
    screen_w_ = le16(header + 6);
    screen_h_ = le16(header + 8);
    return skip_(colour_table_bytes((unsigned char)header[10]));
}

// Reads the image's data sub-blocks through the code counter. False when the
// data is cut short; a refusal is written into the image.
bool GifBlocks::vet_image_data_(Image& image)
{
    char min_code_size = 0;
    if (!read_(&min_code_size, 1))
        return false;
    const int size = (unsigned char)min_code_size;
    if (size < 1 || size > 11) {
        image.refusal = QStringLiteral("picture %1 has an invalid code size (%2)").arg(images_ + 1).arg(size);
        return true;
    }
    // An image of 100 x 50 may cost up to 14096 codes or pixels.
    const qint64 limit = work_limit(qint64(image.width) * image.height);
    LzwCounter counter(size);
    bool counting = true;
    for (;;) {
        // Holds the longest sub-block, 255 bytes; the data overwrites the length byte once that is
        // copied to `n`.
        unsigned char block[256];
        if (!read_(reinterpret_cast<char*>(block), 1))
            return false;
        const int n = block[0];
        if (n == 0)
            return true;
        if (!read_(reinterpret_cast<char*>(block), n))
            return false;
        if (counting && !counter.feed(block, n, image, limit)) {
            // Reading goes on to the closing zero length, so that the device stands at the next
            // block.
            counting = false;  // the end code: the rest of the data is never decoded
            if (image.pixels > limit) {
                image.refusal = QStringLiteral("picture %1 would write %2 pixels into %3 x %4 (LZW bomb)")
                                    .arg(images_ + 1)
                                    .arg(image.pixels)
                                    .arg(image.width)
                                    .arg(image.height);
                return true;
            }
            if (image.codes > limit) {
                image.refusal = QStringLiteral("picture %1 holds too much data for %2 x %3 px")
                                    .arg(images_ + 1)
                                    .arg(image.width)
                                    .arg(image.height);
                return true;
            }
        }
    }
}

std::optional<GifBlocks::Image> GifBlocks::next_image()
{
    if (broken_ || trailer_)
        return std::nullopt;
    if (!started_ && !start_()) {
        broken_ = true;
        return std::nullopt;
    }
    // Declared outside the loop so that a delay read from an extension reaches the image after it,
    // and fresh on each call so that no delay carries over to a later image.
    Image image;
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
                // The five bytes read are the block size and four bytes of its content, so only
                // the content beyond four is left to skip.
                if (!read_(block, 5) || block[0] < 4 || !skip_((unsigned char)block[0] - 4))
                    break;
                image.delay = le16(block + 2) * 10;
            }
            if (!skip_sub_blocks_())
                break;
            continue;
        }
        if (kind == IMAGE) {
            char descriptor[9];  // left, top, width, height (2 bytes each), flags
            if (!read_(descriptor, 9) || !skip_(colour_table_bytes((unsigned char)descriptor[8])))
                break;
            image.width = le16(descriptor + 4);
            image.height = le16(descriptor + 6);
            // Multiplied in 64 bits, since 65535 x 65535 overflows an int. The data of an image
            // that is too large is not read at all.
            if (qint64(image.width) * image.height > max_pixels_)
                image.refusal = QStringLiteral("picture %1 too large (%2 x %3 px)")
                                    .arg(images_ + 1)
                                    .arg(image.width)
                                    .arg(image.height);
            else if (!vet_image_data_(image))
                break;
            if (!image.refusal.isEmpty())
                broken_ = true;  // nothing after it is read
            ++images_;
            return image;
        }
        break;  // not a block of a GIF file
    }
    broken_ = true;
    return std::nullopt;
}

// Moves the walk on just as next_image does, so calling both in turn gives successive images. A
// refused image still yields its delay.
std::optional<int> GifBlocks::next_image_delay()
{
    const std::optional<Image> image = next_image();
    if (!image)
        return std::nullopt;
    return image->delay;
}

}  // namespace clavora
