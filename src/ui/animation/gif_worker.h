#pragma once
// Runs a GifDecoder away from the event loop: a task of the application's
// thread pool decodes and scales the next frames, at most `ahead` steps
// before the one shown, then ends; taking a step starts it again. Nothing
// waits on it: the owner takes a step when one is ready and otherwise keeps
// what it shows.
//
// The decoder and the steps live in a state the task shares, so the worker
// may be destroyed while a frame is being decoded: the task finishes that
// frame, sees it was stopped, and the last of them to let go frees the state.

#include "ui/animation/gif_decoder.h"

#include <memory>
#include <optional>

namespace clavora {

class GifWorker {
public:
    GifWorker(std::unique_ptr<GifDecoder> decoder, int ahead);
    ~GifWorker();  // stops; never waits for the task
    GifWorker(const GifWorker&) = delete;
    GifWorker& operator=(const GifWorker&) = delete;

    // The next step when it is ready.
    std::optional<GifDecoder::Step> take();
    // No more decoding: the task ends after the frame it is on.
    void stop();
    // A task is decoding (or queued to).
    bool busy() const;

    struct Shared;

private:
    void pump_();

    std::shared_ptr<Shared> shared_;
};

}  // namespace clavora
