/*
 * Checks the scene behind the canvas with no widget: which areas it reports as changed, and what
 * it paints on a plain image. AreaLog stores each rectangle passed to area_changed(), and its test
 * clears the log between steps so that a check sees one change. The painting test draws through
 * painted() on a black image, so a black pixel means nothing was drawn there.
 */
#include "ui/widgets/canvas_scene.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

using namespace clavora;

namespace {

// A scene with no widget, remembering each area it reported as changed.
class AreaLog : public CanvasScene {
public:
    std::vector<QRectF> areas;

    bool reported_cover(const QRectF& r) const
    {
        // One reported rectangle must hold r whole; two that cover it only together do not count.
        return std::any_of(areas.begin(), areas.end(), [&](const QRectF& a) { return a.contains(r); });
    }

protected:
    void area_changed(const QRectF& canvas_rect) override { areas.push_back(canvas_rect); }
};

QImage painted(const CanvasScene& scene, const QRectF& exposed)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    scene.paint_items(p, exposed);
    return img;
}

}  // namespace

TEST(CanvasScene, ReportsTheOldAndNewAreaOfEachChangeWithoutAWidget)
{
    AreaLog scene;
    const ItemId box = scene.create_rectangle(10, 10, 20, 20, {.fill = Qt::red, .outline = {}});
    ASSERT_EQ(scene.areas.size(), 1U);
    EXPECT_TRUE(scene.reported_cover(QRectF(10, 10, 10, 10))) << "a new item's area";

    scene.areas.clear();
    scene.move(box, 30, 0);
    EXPECT_TRUE(scene.reported_cover(QRectF(10, 10, 10, 10))) << "where it was";
    EXPECT_TRUE(scene.reported_cover(QRectF(40, 10, 10, 10))) << "where it is";

    scene.areas.clear();
    scene.set_hidden(box, true);
    // Hiding is itself a change and may be reported, so the log is cleared before the fill is set.
    scene.areas.clear();
    scene.set_fill(box, Qt::green);
    EXPECT_TRUE(scene.areas.empty()) << "a hidden item changes no picture";

    scene.set_hidden(box, false);
    scene.areas.clear();
    scene.delete_item(box);
    EXPECT_TRUE(scene.reported_cover(QRectF(40, 10, 10, 10))) << "a deleted item's area";
}

TEST(CanvasScene, PaintsOnAnyDeviceOnlyTheShownItemsThatMeetTheExposedArea)
{
    CanvasScene scene;
    scene.create_rectangle(0, 0, 20, 20, {.fill = Qt::red, .outline = {}});
    const ItemId hidden = scene.create_rectangle(30, 0, 50, 20, {.fill = Qt::green, .outline = {}});
    scene.set_hidden(hidden, true);
    scene.create_rectangle(0, 25, 20, 40, {.fill = Qt::blue, .outline = {}});

    const QImage all = painted(scene, QRectF(0, 0, 60, 40));
    EXPECT_EQ(all.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(all.pixelColor(40, 10), QColor(Qt::black)) << "hidden";
    EXPECT_EQ(all.pixelColor(10, 32), QColor(Qt::blue));

    // The blue rectangle starts at y = 25, below this area. painted() sets no clip itself, so
    // leaving the item out is up to paint_items().
    const QImage top = painted(scene, QRectF(0, 0, 60, 20));
    EXPECT_EQ(top.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(top.pixelColor(10, 32), QColor(Qt::black)) << "outside the exposed area";
}
