#pragma once
// Walks the blocks of a GIF file without decoding any picture, one image at a
// time: the delay each image's graphic control block gives, and whether the
// file ends as a GIF file should. The picture decoder of the toolkit rounds
// short delays up and lets an image without a control block inherit the delay
// before it; this walk reads the delays as the file writes them.

#include <QFile>
#include <QString>

#include <optional>

namespace clavora {

class GifBlocks {
public:
    // The delay of an image that has no graphic control block.
    static constexpr int NO_DELAY = -1;

    explicit GifBlocks(const QString& path);

    // The delay in ms of the next image (NO_DELAY when it has none), or
    // nothing when no image follows: the end of the file, or a damaged or
    // cut-short file (see complete()).
    std::optional<int> next_image_delay();
    // The trailer was reached after the last image.
    bool complete() const { return trailer_; }
    // Images walked over so far.
    int images() const { return images_; }

private:
    bool start_();
    bool skip_sub_blocks_();
    bool read_(char* data, qint64 size);
    bool skip_(qint64 size);

    QFile file_;
    bool started_ = false;
    bool broken_ = false;
    bool trailer_ = false;
    int images_ = 0;
};

}  // namespace clavora
