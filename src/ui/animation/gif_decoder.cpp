#include "ui/animation/gif_decoder.h"

#include "core/animation/gif_blocks.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace clavora {

namespace {

// The logical screen of a GIF header, invalid when the file has none.
QSize header_screen(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(10);
    if (head.size() < 10 || !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return {};
    auto u16 = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    return {u16(6), u16(8)};
}

}  // namespace

GifDecoder::GifDecoder(const QString& path, int width, int height, qint64 max_frame_pixels)
    : path_(path), width_(width), height_(height), max_frame_pixels_(max_frame_pixels)
{
}

GifDecoder::~GifDecoder() = default;

bool GifDecoder::start(QString& error)
{
    count_ = 0;
    reader_ = std::make_unique<QImageReader>(path_, QByteArrayLiteral("gif"));
    blocks_ = std::make_unique<GifBlocks>(path_, max_frame_pixels_);
    // Nothing bigger than the frames we accept is ever allocated.
    reader_->setAllocationLimit(int(max_frame_pixels_ * 4 / (1024 * 1024)) + 1);
    if (!reader_->canRead()) {
        if (QFileInfo(path_).size() == 0)
            error = QStringLiteral("empty file");
        else if (!QFileInfo(path_).isReadable())
            error = reader_->errorString();
        else
            error = QStringLiteral("not a GIF picture, or a damaged one");
        reader_.reset();
        return false;
    }
    // From the header itself: the toolkit's reader would walk the whole file
    // to answer (seconds for millions of frames, at every loop).
    declared_ = header_screen(path_);
    if (declared_.isValid() && qint64(declared_.width()) * declared_.height() > max_frame_pixels_) {
        error = QStringLiteral("picture too large (%1 x %2 px)").arg(declared_.width()).arg(declared_.height());
        reader_.reset();
        return false;
    }
    return true;
}

GifDecoder::Step GifDecoder::failed_(const QString& why)
{
    reader_.reset();  // the next call starts again
    Step step;
    step.kind = Step::Failed;
    step.error = why;
    return step;
}

GifDecoder::Step GifDecoder::end_()
{
    Step step;
    step.kind = Step::End;
    step.index = count_;
    // A file that goes on without a readable picture, or stops short of its
    // end, is told.
    if (blocks_->next_image())
        step.error = QStringLiteral("picture %1 cannot be read").arg(count_ + 1);
    else if (!blocks_->complete())
        step.error = QStringLiteral("the file is cut short after %1 pictures").arg(count_);
    reader_.reset();
    return step;
}

GifDecoder::Step GifDecoder::next()
{
    if (!reader_) {
        QString error;
        if (!start(error))
            return failed_(error);
    }
    if (count_ > 0 && !reader_->canRead())
        return end_();
    // The blocks first: the toolkit's decoder only sees an image they let through.
    const std::optional<GifBlocks::Image> vetted = blocks_->next_image();
    if (!vetted) {
        if (count_ > 0 && blocks_->complete())
            return end_();
        return failed_(QStringLiteral("picture %1 cannot be read: the file is damaged").arg(count_ + 1));
    }
    if (!vetted->refusal.isEmpty())
        return failed_(vetted->refusal);

    QImage image;
    if (!reader_->read(&image) || image.isNull())
        return failed_(reader_->errorString());
    if (scaled_.isEmpty()) {
        // Shrunk to fit the room left by the message and the margins, never enlarged.
        const double s =
            std::min({(width_ - 40) / double(image.width()), (height_ - 100) / double(image.height()), 1.0});
        scaled_ = QSize(int(image.width() * s), int(image.height() * s));
        if (s <= 0 || scaled_.isEmpty()) {
            scaled_ = QSize();
            return failed_(QStringLiteral("no room to show the picture (%1 x %2 px)").arg(width_).arg(height_));
        }
    }
    Step step;
    step.kind = Step::Frame;
    step.source = image.size();
    step.index = count_++;
    step.delay = vetted->delay == GifBlocks::NO_DELAY ? DEFAULT_DELAY_MS : vetted->delay;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != scaled_)
        image = image.scaled(scaled_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    step.image = std::move(image);
    return step;
}

}  // namespace clavora
