/*
 * Keeps a short queue of decoded steps, filled by one thread pool task at a time. The constructor
 * and take() call pump_(), which queues a task unless one is running, the queue is full or stop()
 * was called. The task fills the queue up to the limit and ends. The mutex guards the queue and
 * the flags, not the decoding.
 */
#include "ui/animation/gif_worker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <deque>

namespace clavora {

struct GifWorker::Shared {
    QMutex mutex;
    std::unique_ptr<GifDecoder> decoder;  // used by the running task only
    std::deque<GifDecoder::Step> ready;
    int ahead = 1;
    bool running = false;  // a task is queued or decoding
    bool stopped = false;
};

namespace {

// The task: steps until enough are ready or it is stopped.
void decode_ahead(const std::shared_ptr<GifWorker::Shared>& s)
{
    for (;;) {
        {
            QMutexLocker lock(&s->mutex);
            if (s->stopped || int(s->ready.size()) >= s->ahead) {
                // Cleared under the lock that saw the queue full, so a take() coming just after
                // finds no task running and starts one.
                s->running = false;
                return;
            }
        }
        // Decoded without the lock, so that take() and stop() never wait for a frame.
        GifDecoder::Step step = s->decoder->next();
        QMutexLocker lock(&s->mutex);
        // stop() may have come during the decoding: the step is dropped, and the queue stays
        // empty.
        if (s->stopped) {
            s->running = false;
            return;
        }
        s->ready.push_back(std::move(step));
    }
}

}  // namespace

GifWorker::GifWorker(std::unique_ptr<GifDecoder> decoder, int ahead) : shared_(std::make_shared<Shared>())
{
    shared_->decoder = std::move(decoder);
    shared_->ahead = std::max(1, ahead);
    pump_();
}

GifWorker::~GifWorker()
{
    stop();
}

void GifWorker::pump_()
{
    {
        QMutexLocker lock(&shared_->mutex);
        if (shared_->running || shared_->stopped || int(shared_->ready.size()) >= shared_->ahead)
            return;
        // Set under the lock that made the test, so only one task ever uses the decoder.
        shared_->running = true;
    }
    // The task holds the state, not the worker: it outlives a closed overlay.
    QThreadPool::globalInstance()->start([s = shared_] { decode_ahead(s); });
}

std::optional<GifDecoder::Step> GifWorker::take()
{
    std::optional<GifDecoder::Step> step;
    {
        QMutexLocker lock(&shared_->mutex);
        if (!shared_->ready.empty()) {
            step = std::move(shared_->ready.front());
            shared_->ready.pop_front();
        }
    }
    pump_();
    return step;
}

void GifWorker::stop()
{
    QMutexLocker lock(&shared_->mutex);
    shared_->stopped = true;
    shared_->ready.clear();
}

bool GifWorker::busy() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->running;
}

}  // namespace clavora
