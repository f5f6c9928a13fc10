#include "ui/animation/gif_player.h"

#include "core/animation/gif_blocks.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace clavora {

GifPlayer::GifPlayer() = default;
GifPlayer::~GifPlayer() = default;

bool GifPlayer::fail_(const QString& why)
{
    error_ = why;
    reader_.reset();
    blocks_.reset();
    return false;
}

bool GifPlayer::start_reader_()
{
    reader_ = std::make_unique<QImageReader>(path_, QByteArrayLiteral("gif"));
    blocks_ = std::make_unique<GifBlocks>(path_);
    // Nothing bigger than the frames we accept is ever allocated.
    reader_->setAllocationLimit(int(MAX_FRAME_PIXELS * 4 / (1024 * 1024)) + 1);
    if (!reader_->canRead()) {
        if (QFileInfo(path_).size() == 0)
            return fail_(QStringLiteral("empty file"));
        if (!QFileInfo(path_).isReadable())
            return fail_(reader_->errorString());
        return fail_(QStringLiteral("not a GIF picture, or a damaged one"));
    }
    const QSize declared = reader_->size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > MAX_FRAME_PIXELS)
        return fail_(QStringLiteral("picture too large (%1 x %2 px)").arg(declared.width()).arg(declared.height()));
    return true;
}

bool GifPlayer::open(const QString& path, int width, int height)
{
    path_ = path;
    width_ = width;
    height_ = height;
    if (!start_reader_())
        return false;
    Frame first;
    if (!read_frame_(first))
        return false;
    current_ = first;
    index_ = 0;
    return true;
}

bool GifPlayer::read_frame_(Frame& out)
{
    QImage image;
    if (!reader_->read(&image) || image.isNull())
        return fail_(reader_->errorString());
    if (source_size_.isEmpty()) {
        source_size_ = image.size();
        // Shrunk to fit the room left by the message and the margins, never enlarged.
        const double s =
            std::min({(width_ - 40) / double(image.width()), (height_ - 100) / double(image.height()), 1.0});
        scaled_size_ = QSize(int(image.width() * s), int(image.height() * s));
        if (s <= 0 || scaled_size_.isEmpty())
            return fail_(QStringLiteral("no room to show the picture (%1 x %2 px)").arg(width_).arg(height_));
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != scaled_size_)
        image = image.scaled(scaled_size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.pixmap = QPixmap::fromImage(std::move(image));
    // The delay as the file writes it; the decoder's own when the walk of the
    // blocks lost its way.
    const std::optional<int> written = blocks_->next_image_delay();
    if (written)
        out.delay = *written == GifBlocks::NO_DELAY ? DEFAULT_DELAY_MS : *written;
    else
        out.delay = std::max(0, reader_->nextImageDelay());
    if (out.delay != 0)
        all_zero_ = false;

    if (!complete_ && cache_ok_) {
        const qint64 bytes = qint64(scaled_size_.width()) * scaled_size_.height() * 4;
        if (cache_bytes_ + bytes <= CACHE_BYTES) {
            cache_.push_back(out);
            cache_bytes_ += bytes;
        } else {
            cache_ok_ = false;
            cache_.clear();
            cache_.shrink_to_fit();
        }
    }
    return true;
}

int GifPlayer::delay_ms() const
{
    if (complete_ && all_zero_)
        return ALL_ZERO_DELAY_MS;
    return current_.delay;
}

bool GifPlayer::advance()
{
    const std::size_t next = std::size_t(index_) + 1;
    if (complete_ && next >= total_) {
        // Back to the first frame.
        if (cache_ok_) {
            current_ = cache_.front();
            index_ = 0;
            return true;
        }
        if (!start_reader_())
            return false;
        Frame f;
        if (!read_frame_(f))
            return false;
        current_ = f;
        index_ = 0;
        return true;
    }
    if (complete_ && cache_ok_) {
        current_ = cache_[next];
        index_ = int(next);
        return true;
    }
    if (!reader_ && !start_reader_())
        return false;
    if (!reader_->canRead()) {
        // The end of the pictures: the loop is known. A file that goes on
        // without a readable picture, or stops short of its end, is told.
        if (blocks_->next_image_delay())
            error_ = QStringLiteral("picture %1 cannot be read").arg(next + 1);
        else if (!blocks_->complete())
            error_ = QStringLiteral("the file is cut short after %1 pictures").arg(next);
        complete_ = true;
        total_ = next;
        return advance();
    }
    Frame f;
    if (!read_frame_(f)) {
        if (complete_)
            return false;
        // Cut short or damaged after some good frames: those frames are the
        // loop (error() tells why the rest is missing).
        complete_ = true;
        total_ = next;
        return advance();
    }
    current_ = f;
    index_ = int(next);
    return true;
}

}  // namespace clavora
