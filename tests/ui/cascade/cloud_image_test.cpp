/*
 * Samples pixels of the generated cloud to check its transparency, fill and outline, then checks
 * the folder search using real files in temporary directories.
 */
#include "ui/cascade/cloud_image.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace clavora;

TEST(CloudImage, MadeCloudIsOpaqueInsideAndClearOutside)
{
    const QImage img = make_cloud_image();
    ASSERT_EQ(img.size(), QSize(320, 160));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(319, 159)), 0);
    const QRgb centre = img.pixel(160, 90);
    EXPECT_GE(qAlpha(centre), 240);
    EXPECT_EQ(qRed(centre), 232);
    EXPECT_EQ(qBlue(centre), 252);
    // The rim: the lowest opaque pixel of the middle column is the outline blue.
    int y = 159;
    // Climbs from the bottom until alpha reaches 200, stepping over transparent and half-blended
    // edge pixels that would give a misleading colour. The y > 0 test keeps the scan inside the
    // image.
    while (y > 0 && qAlpha(img.pixel(160, y)) < 200)
        --y;
    EXPECT_LT(qRed(img.pixel(160, y)), 180);
    EXPECT_EQ(make_cloud_image(320, 160, 2).size(), QSize(640, 320));
    EXPECT_TRUE(make_cloud_image(0, 10).isNull());
}

TEST(CloudImage, FirstFolderWithAReadablePictureWins)
{
    // One folder holds an unreadable picture, one is empty and one is valid, so the search must
    // pass over both kinds of failure. The 8 by 4 size identifies the picture found.
    QTemporaryDir a, b, c;
    QFile broken(QDir(a.path()).filePath(QStringLiteral("nuage.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing flushes the bytes, so the search meets a file with bad content and not an empty one.
    broken.close();
    QImage small(8, 4, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QDir(c.path()).filePath(QStringLiteral("nuage.png"))));
    const QImage found = find_cloud_image({a.path(), b.path(), c.path()});
    EXPECT_EQ(found.size(), QSize(8, 4));
    EXPECT_TRUE(find_cloud_image({a.path(), b.path()}).isNull());
}
