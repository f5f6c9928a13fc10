#pragma once
// Walks the blocks of a GIF file without decoding any picture, one image at a
// time: the delay each image's graphic control block gives, and whether the
// file ends as a GIF file should. The picture decoder of the toolkit rounds
// short delays up and lets an image without a control block inherit the delay
// before it; this walk reads the delays as the file writes them.
//
// The walk also vets each image before anyone decodes it: its area, and the
// work its LZW data asks for. The codes are followed (the length of each
// string, never the pixels) to count the pixels they would write: data that
// writes far more pixels than the image holds (an "LZW bomb", where a small
// file keeps a decoder busy for minutes) or far more codes than a picture of
// that size needs is refused, and so is an image over the pixel limit.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace clavora {

class GifBlocks {
public:
    // The delay of an image that has no graphic control block.
    static constexpr int NO_DELAY = -1;
    // The largest image area accepted unless told otherwise.
    static constexpr qint64 DEFAULT_MAX_PIXELS = qint64(4096) * 4096;

    // One image as its blocks describe it.
    struct Image {
        int delay = NO_DELAY;  // ms
        int width = 0;
        int height = 0;
        qint64 codes = 0;   // LZW codes read (up to the end code, or until refused)
        qint64 pixels = 0;  // pixels they write
        // Why the image must not be decoded; empty when it may.
        QString refusal;
    };

    explicit GifBlocks(const QString& path, qint64 max_pixels = DEFAULT_MAX_PIXELS);
    // The file's bytes in memory.
    explicit GifBlocks(const QByteArray& bytes, qint64 max_pixels = DEFAULT_MAX_PIXELS);
    ~GifBlocks();
    GifBlocks(const GifBlocks&) = delete;
    GifBlocks& operator=(const GifBlocks&) = delete;

    // The next image, or nothing when no image follows: the end of the file,
    // or a damaged or cut-short file (see complete()). A refused image ends
    // the walk: nothing follows it.
    std::optional<Image> next_image();
    // The delay in ms of the next image (NO_DELAY when it has none), as
    // next_image() gives it.
    std::optional<int> next_image_delay();
    // The trailer was reached after the last image.
    bool complete() const { return trailer_; }
    // Images walked over so far.
    int images() const { return images_; }
    // The logical screen the header declares (0 x 0 before the first image).
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }

    // The most an image's LZW data may write or read for an image of `area`
    // pixels: twice the area and a table's worth beside it, for encoders
    // that go a little past the last pixel.
    static qint64 work_limit(qint64 area) { return 2 * area + 4096; }

private:
    bool start_();
    bool skip_sub_blocks_();
    bool vet_image_data_(Image& image);
    bool read_(char* data, qint64 size);
    bool skip_(qint64 size);

    std::unique_ptr<QIODevice> device_;
    qint64 max_pixels_;
    bool started_ = false;
    bool broken_ = false;
    bool trailer_ = false;
    int images_ = 0;
    int screen_w_ = 0;
    int screen_h_ = 0;
};

}  // namespace clavora
