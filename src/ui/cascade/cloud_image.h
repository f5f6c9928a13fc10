#pragma once
// The cloud picture drawn behind the word being typed: found beside the
// program as "nuage.png", or made by the program itself.

#include <QImage>
#include <QString>
#include <QStringList>

namespace clavora {

inline constexpr const char* CLOUD_FILE = "nuage.png";

// A cloud of six joined ellipses with a 3 px rim, smoothed once, on a
// transparent W x H image laid out for 320 x 160; `scale` enlarges everything
// (2 gives a 640 x 320 picture of the same cloud). Null on failure.
QImage make_cloud_image(int W = 320, int H = 160, int scale = 1);

// The first of `dirs` holding a "nuage.png" that opens as an image, converted
// to RGBA; a file that does not open is passed over. Null when none serves.
QImage find_cloud_image(const QStringList& dirs);

// The source picture of the page: the file found in the program's data
// folders, else the made cloud.
QImage load_cloud_image();

}  // namespace clavora
