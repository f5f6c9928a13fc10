#pragma once
// Plays a GIF file frame by frame for the congratulation overlay. Frames are
// decoded in order (GifDecoder: each one vetted, then scaled to fit the
// overlay, never enlarged, transparency kept). Decoded frames are kept for the
// next loops as long as they fit in a memory budget; a longer GIF is decoded
// again on each loop instead.
//
// A GIF whose logical screen is over about a megapixel is
// decoded on a worker (GifWorker), a few frames ahead: open() and advance()
// then never wait for a frame. While the next frame is not ready the last
// ready one stays (waiting()); before the first one, frame() is null. A small
// GIF is decoded as it is shown, and its frames may not exceed that megapixel
// either: a bigger frame on a small screen is refused, as is any frame over
// MAX_FRAME_PIXELS.
//
// Frames are counted in the budget at their whole cost: their pixels and what
// the toolkit keeps beside each (a GIF of millions of 1 x 1 frames costs its
// bookkeeping, not its pixels). Kept frames dropped for being too many are let
// go a few at a time at each step, so that no step stalls the window.
//
// A learner's file over MAX_FILE_BYTES is refused before it is read, with a
// sentence giving the limit.
//
// A file the reader cannot use (damaged, truncated before its first frame,
// empty, declaring a picture too large to hold, or with LZW data that would
// write far more pixels than its picture holds) is refused with the reason in
// error().

#include "ui/animation/gif_decoder.h"

#include <QPixmap>
#include <QSize>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace clavora {

class GifWorker;

class GifPlayer {
public:
    // A frame larger than this (as the file declares it) is not decoded.
    static constexpr qint64 MAX_FRAME_PIXELS = qint64(4096) * 4096;
    // A GIF whose screen is larger than this is decoded on the worker.
    static constexpr qint64 WORKER_PIXELS = qint64(1024) * 1024;
    // Room for scaled frames: those kept between loops and those the worker
    // decoded ahead.
    static constexpr qint64 CACHE_BYTES = qint64(64) * 1024 * 1024;
    // What a kept frame costs beside its pixels (the pixmap, its image and
    // their allocations: about 320 bytes measured on Linux, rounded up).
    static constexpr qint64 FRAME_OVERHEAD_BYTES = 512;
    // Kept frames let go at each step once they are dropped (a pixmap takes
    // about 5 us to free: 130,000 at once stalled the window 650 ms).
    static constexpr std::size_t RELEASE_PER_STEP = 256;
    // The largest GIF file played: far above any congratulation animation.
    static constexpr qint64 MAX_FILE_BYTES = qint64(128) * 1024 * 1024;
    // Frames the worker decodes ahead of the one shown, at most.
    static constexpr int MAX_AHEAD = 3;
    // The delay of a frame whose file gives none, and the pace of a GIF whose
    // frames all say 0 ms (it would otherwise spin without rest).
    static constexpr int DEFAULT_DELAY_MS = GifDecoder::DEFAULT_DELAY_MS;
    static constexpr int ALL_ZERO_DELAY_MS = 100;
    // How soon to look again for a frame the worker has not finished.
    static constexpr int POLL_MS = 10;

    GifPlayer();
    ~GifPlayer();
    GifPlayer(const GifPlayer&) = delete;
    GifPlayer& operator=(const GifPlayer&) = delete;

    // Opens `path` for a drawing area of width x height and decodes the first
    // frame (or has the worker start on it). False (and error()) when the
    // file cannot be played.
    bool open(const QString& path, int width, int height);
    // The next frame, the first again after the last; when the worker has not
    // finished it, the frame shown stays and waiting() says so. False (and
    // error()) when a frame cannot be read; the frame shown before stays
    // current.
    bool advance();

    const QPixmap& frame() const { return current_.pixmap; }
    bool has_frame() const { return shown_; }
    bool waiting() const { return waiting_; }
    bool on_worker() const { return worker_ != nullptr; }
    int delay_ms() const;  // of the current frame
    int index() const { return index_; }
    // Frames of the file, once a whole loop has been read (0 before).
    int frame_count() const { return complete_ ? int(total_) : 0; }
    QSize source_size() const { return source_size_; }
    QSize scaled_size() const { return scaled_size_; }
    bool frames_cached() const { return complete_ && cache_ok_; }
    // Frames held now: kept for the next loops, or dropped and not yet let go.
    std::size_t held_frames() const { return cache_.size() + releasing_.size(); }
    const QString& error() const { return error_; }

private:
    struct Frame {
        QPixmap pixmap;
        int delay = 0;
    };
    std::optional<GifDecoder::Step> fetch_();
    void show_step_(GifDecoder::Step& step);
    bool loop_known_(const QString& why);
    void keep_(const Frame& frame);
    bool fail_(const QString& why);

    std::unique_ptr<GifDecoder> decoder_;  // decoding here
    std::unique_ptr<GifWorker> worker_;    // or there
    QSize source_size_;
    QSize scaled_size_;
    Frame current_;
    int index_ = 0;
    bool shown_ = false;
    bool waiting_ = false;
    bool dead_ = false;  // a frame could not be read: nothing more plays
    int first_loop_frames_ = 0;
    // Frames 0.. while cache_ok_ (a deque: growing never copies them all).
    std::deque<Frame> cache_;
    std::deque<Frame> releasing_;  // dropped, let go RELEASE_PER_STEP at a time
    qint64 cache_bytes_ = 0;
    qint64 cache_limit_ = CACHE_BYTES;
    bool cache_ok_ = true;
    bool complete_ = false;  // a whole loop was read
    std::size_t total_ = 0;
    bool all_zero_ = true;  // every frame read so far says 0 ms
    QString error_;
};

}  // namespace clavora
