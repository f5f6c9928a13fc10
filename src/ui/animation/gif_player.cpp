#include "ui/animation/gif_player.h"

#include "core/i18n.h"
#include "ui/animation/gif_worker.h"

#include <QFileInfo>

#include <algorithm>

namespace clavora {

GifPlayer::GifPlayer() = default;
GifPlayer::~GifPlayer() = default;

bool GifPlayer::fail_(const QString& why)
{
    error_ = why;
    dead_ = true;
    worker_.reset();  // stops it; a frame being decoded is dropped
    decoder_.reset();
    return false;
}

bool GifPlayer::open(const QString& path, int width, int height)
{
    if (const qint64 size = QFileInfo(path).size(); size > MAX_FILE_BYTES) {
        constexpr qint64 MB = 1024 * 1024;
        return fail_(_("ce fichier GIF pèse {size} Mo ; la limite est de {max} Mo.")
                         .replace(QStringLiteral("{size}"), QString::number((size + MB - 1) / MB))
                         .replace(QStringLiteral("{max}"), QString::number(MAX_FILE_BYTES / MB)));
    }
    decoder_ = std::make_unique<GifDecoder>(path, width, height, MAX_FRAME_PIXELS);
    QString error;
    if (!decoder_->start(error))
        return fail_(error);
    const QSize screen = decoder_->declared_size();
    if (!screen.isValid())  // not even the header could be read
        return fail_(QStringLiteral("not a GIF picture, or a damaged one"));
    if (qint64(screen.width()) * screen.height() <= WORKER_PIXELS) {
        // Small enough to decode as it is shown, frame after frame, as long
        // as no frame is larger than that.
        decoder_ = std::make_unique<GifDecoder>(path, width, height, WORKER_PIXELS);
        if (!decoder_->start(error))
            return fail_(error);
        std::optional<GifDecoder::Step> first = decoder_->next();
        if (first->kind != GifDecoder::Step::Frame)
            return fail_(first->error);
        show_step_(*first);
        return true;
    }
    // Decoded on the worker, a few frames ahead within the budget, which the
    // frames kept between loops share.
    const qint64 room = qint64(std::max(1, width - 40)) * std::max(1, height - 100) * 4;
    const int ahead = int(std::clamp<qint64>(CACHE_BYTES / 2 / room, 1, MAX_AHEAD));
    cache_limit_ = CACHE_BYTES - ahead * room;
    worker_ = std::make_unique<GifWorker>(std::move(decoder_), ahead);
    waiting_ = true;
    return true;
}

std::optional<GifDecoder::Step> GifPlayer::fetch_()
{
    if (worker_)
        return worker_->take();
    return decoder_->next();
}

void GifPlayer::keep_(const Frame& frame)
{
    if (!cache_ok_)
        return;
    const qint64 bytes = qint64(frame.pixmap.width()) * frame.pixmap.height() * 4 + FRAME_OVERHEAD_BYTES;
    if (cache_bytes_ + bytes <= cache_limit_) {
        cache_.push_back(frame);
        cache_bytes_ += bytes;
    } else {
        cache_ok_ = false;
        releasing_ = std::move(cache_);
        cache_.clear();
        cache_bytes_ = 0;
    }
}

void GifPlayer::show_step_(GifDecoder::Step& step)
{
    if (source_size_.isEmpty()) {
        source_size_ = step.source;
        scaled_size_ = step.image.size();
    }
    Frame frame{QPixmap::fromImage(std::move(step.image)), step.delay};
    if (frame.delay != 0)
        all_zero_ = false;
    if (!complete_) {
        keep_(frame);
        first_loop_frames_ = step.index + 1;
    }
    current_ = std::move(frame);
    index_ = step.index;
    shown_ = true;
}

bool GifPlayer::loop_known_(const QString& why)
{
    complete_ = true;
    total_ = std::size_t(first_loop_frames_);
    if (error_.isEmpty())
        error_ = why;
    if (cache_ok_) {
        // Every frame is kept: no more decoding.
        worker_.reset();
        decoder_.reset();
        current_ = cache_.front();
        index_ = 0;
        return true;
    }
    return advance();  // the first frame, decoded again
}

int GifPlayer::delay_ms() const
{
    if (complete_ && all_zero_)
        return ALL_ZERO_DELAY_MS;
    return current_.delay;
}

bool GifPlayer::advance()
{
    waiting_ = false;
    if (!releasing_.empty())
        releasing_.erase(releasing_.end() - std::ptrdiff_t(std::min(RELEASE_PER_STEP, releasing_.size())),
                         releasing_.end());
    if (dead_)
        return false;
    if (complete_ && cache_ok_) {
        const std::size_t next = std::size_t(index_) + 1;
        index_ = next >= total_ ? 0 : int(next);
        current_ = cache_[std::size_t(index_)];
        return true;
    }
    std::optional<GifDecoder::Step> step = fetch_();
    if (!step) {
        waiting_ = true;  // the worker is on it: the frame shown stays
        return true;
    }
    switch (step->kind) {
        case GifDecoder::Step::Frame:
            show_step_(*step);
            return true;
        case GifDecoder::Step::End:
            // The end of the pictures: the loop is known. A file that goes on
            // without a readable picture, or stops short of its end, is told.
            return loop_known_(step->error);
        case GifDecoder::Step::Failed:
            // Cut short or damaged after some good frames on the first loop:
            // those frames are the loop (error() tells why the rest is missing).
            if (!complete_ && first_loop_frames_ > 0)
                return loop_known_(step->error);
            return fail_(step->error);
    }
    return false;
}

}  // namespace clavora
