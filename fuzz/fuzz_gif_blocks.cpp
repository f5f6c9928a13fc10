// Any bytes as a GIF file, walked block by block as the congratulation
// overlay walks a learner's GIF before any picture is decoded: delays,
// descriptors and the LZW codes of each image followed and counted.
#include "core/animation/gif_blocks.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    clavora::GifBlocks blocks(bytes, qint64(1024) * 1024);
    int walked = 0;
    while (const std::optional<clavora::GifBlocks::Image> image = blocks.next_image()) {
        ++walked;
        const qint64 area = qint64(image->width) * image->height;
        // An image is at least its introducer, descriptor and code size.
        if (qint64(walked) * 11 > qint64(size))
            __builtin_trap();
        // The count stops as soon as it passes the limit: the work done on
        // any image stays bounded by its area, refused or not.
        const qint64 limit = clavora::GifBlocks::work_limit(area);
        if (image->codes > limit + 1 || image->pixels > limit + 4096)
            __builtin_trap();
        if (image->refusal.isEmpty() && (area > qint64(1024) * 1024 || image->pixels > limit))
            __builtin_trap();
        if (!image->refusal.isEmpty() && blocks.next_image())
            __builtin_trap();  // a refused image ends the walk
    }
    if (blocks.images() != walked || blocks.next_image())
        __builtin_trap();
    return 0;
}
