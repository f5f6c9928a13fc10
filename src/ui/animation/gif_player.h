#pragma once
// Plays a GIF file frame by frame for the congratulation overlay. Frames are
// decoded one at a time as they are shown, scaled to fit the overlay (never
// enlarged), transparency kept. Decoded frames are kept for the next loops as
// long as they fit in a memory budget; a longer GIF is decoded again on each
// loop instead.
//
// A file the reader cannot use (damaged, truncated before its first frame,
// empty, or declaring a picture too large to hold) is refused with the reason
// in error().

#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QImageReader;

namespace clavora {

class GifBlocks;

class GifPlayer {
public:
    // A frame larger than this (as the file declares it) is not decoded.
    static constexpr qint64 MAX_FRAME_PIXELS = qint64(4096) * 4096;
    // Room for scaled frames kept between loops.
    static constexpr qint64 CACHE_BYTES = qint64(64) * 1024 * 1024;
    // The delay of a frame whose file gives none, and the pace of a GIF whose
    // frames all say 0 ms (it would otherwise spin without rest).
    static constexpr int DEFAULT_DELAY_MS = 80;
    static constexpr int ALL_ZERO_DELAY_MS = 100;

    GifPlayer();
    ~GifPlayer();
    GifPlayer(const GifPlayer&) = delete;
    GifPlayer& operator=(const GifPlayer&) = delete;

    // Opens `path` for a drawing area of width x height and decodes the first
    // frame. False (and error()) when the file cannot be played.
    bool open(const QString& path, int width, int height);
    // The next frame, the first again after the last. False (and error()) when
    // a frame cannot be read; the frame shown before stays current.
    bool advance();

    const QPixmap& frame() const { return current_.pixmap; }
    int delay_ms() const;  // of the current frame
    int index() const { return index_; }
    // Frames of the file, once a whole loop has been read (0 before).
    int frame_count() const { return complete_ ? int(total_) : 0; }
    QSize source_size() const { return source_size_; }
    QSize scaled_size() const { return scaled_size_; }
    bool frames_cached() const { return complete_ && cache_ok_; }
    const QString& error() const { return error_; }

private:
    struct Frame {
        QPixmap pixmap;
        int delay = 0;
    };
    bool start_reader_();
    bool read_frame_(Frame& out);
    bool fail_(const QString& why);

    QString path_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<QImageReader> reader_;
    std::unique_ptr<GifBlocks> blocks_;  // the delays, read beside the pictures
    QSize source_size_;
    QSize scaled_size_;
    Frame current_;
    int index_ = 0;
    std::vector<Frame> cache_;  // frames 0.. while cache_ok_
    qint64 cache_bytes_ = 0;
    bool cache_ok_ = true;
    bool complete_ = false;  // a whole loop was read
    std::size_t total_ = 0;
    bool all_zero_ = true;  // every frame read so far says 0 ms
    QString error_;
};

}  // namespace clavora
