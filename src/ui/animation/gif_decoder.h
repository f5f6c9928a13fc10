#pragma once
// Decodes the frames of a GIF file in order, each one vetted by the block
// walk (GifBlocks) before the toolkit's decoder touches it, then scaled to fit
// the overlay's drawing area (never enlarged), transparency kept. After the
// last frame it says so once and starts again at the first.
//
// Works on one thread at a time (the event loop's, or a worker's): it only
// makes QImages.

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QImageReader;

namespace clavora {

class GifBlocks;

class GifDecoder {
public:
    struct Step {
        enum Kind { Frame, End, Failed };
        Kind kind = Failed;
        QImage image;   // Frame: scaled, premultiplied ARGB
        int delay = 0;  // Frame: ms as the file gives it (the default one when it gives none)
        int index = 0;  // Frame: its number in the loop; End: the frames of the loop
        QSize source;   // Frame: the picture's own size
        // End: why the loop stops short of the file's end (empty when it does
        // not); Failed: why the frame cannot be read.
        QString error;
    };
    // The delay of a frame whose file gives none.
    static constexpr int DEFAULT_DELAY_MS = 80;

    // `width` x `height`: the drawing area; `max_frame_pixels`: the largest
    // frame decoded.
    GifDecoder(const QString& path, int width, int height, qint64 max_frame_pixels);
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Opens the file and reads its header; false (and `error`) when it cannot
    // be a GIF to play. Cheap: no frame is decoded.
    bool start(QString& error);
    // The logical screen the file declares (invalid when it declares none).
    QSize declared_size() const { return declared_; }
    // The next frame, or the end of the loop (the next call gives the first
    // frame again), or a failure (the next call starts the loop again).
    Step next();

private:
    Step failed_(const QString& why);
    Step end_();

    QString path_;
    int width_;
    int height_;
    qint64 max_frame_pixels_;
    std::unique_ptr<QImageReader> reader_;
    std::unique_ptr<GifBlocks> blocks_;
    QSize declared_;
    QSize scaled_;
    int count_ = 0;  // frames given in this loop
};

}  // namespace clavora
