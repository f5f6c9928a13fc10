/*
 * Tests the canvas widget from its items up to the screen: items found and changed by id or tag,
 * their stacking order, options given as words, bounding boxes, the scrolled view, clicks and
 * repaints. Most tests only call the item methods and read the result back, with no window. Those
 * on scrolling, clicks and repaints first show the canvas and wait until it is exposed, since they
 * depend on real window events. Two others read pixels from grab(), which renders the widget
 * without showing it.
 */
#include "ui/widgets/canvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace clavora;

namespace {

// A canvas that records what it was asked to repaint.
class RecordingCanvas : public Canvas {
public:
    using Canvas::Canvas;
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Regions add up over several paints until a test resets them, so `painted` is the union
        // since the last reset while `paints` counts the events. The base class still draws, as
        // the canvas must go on working normally.
        ++paints;
        painted += event->region();
        Canvas::paintEvent(event);
    }
};

QList<ItemId> ids(const std::vector<ItemId>& v)
{
    return QList<ItemId>(v.begin(), v.end());
}

}  // namespace

TEST(Canvas, ItemsByTag)
{
    Canvas c;
    const ItemId ground = c.create_rectangle(
        0, 240, 400, 300, {.fill = QStringLiteral("#0a1628"), .outline = {}, .tags = {QStringLiteral("ground")}});
    const ItemId w1 = c.create_text(50, 50, QStringLiteral("chat"), {.tags = {QStringLiteral("word")}});
    // Carries two tags, one of them given twice, so it also shows whether deletion by word clears
    // the particle lookup.
    const ItemId both = c.create_oval(
        10, 10, 20, 20, {.tags = {QStringLiteral("word"), QStringLiteral("particle"), QStringLiteral("word")}});
    const ItemId w2 = c.create_line(0, 0, 10, 10, {.tags = {QStringLiteral("word")}});

    EXPECT_EQ(ids(c.find_withtag("word")), QList<ItemId>({w1, both, w2})) << "display order";
    EXPECT_EQ(ids(c.find_withtag("particle")), QList<ItemId>({both}));
    EXPECT_EQ(c.gettags(both), QStringList({QStringLiteral("word"), QStringLiteral("particle")}))
        << "a repeated tag counts once";
    EXPECT_EQ(ids(c.find_withtag(ground)), QList<ItemId>({ground}));
    EXPECT_EQ(ids(c.find_all()), QList<ItemId>({ground, w1, both, w2}));
    EXPECT_TRUE(c.find_withtag("nothing").empty());

    c.delete_tag(QStringLiteral("word"));
    EXPECT_EQ(ids(c.find_all()), QList<ItemId>({ground}));
    EXPECT_TRUE(c.find_withtag("particle").empty()) << "an item deleted by one tag leaves its other tags";
    EXPECT_EQ(c.item_count(), 1);
    // An id outlives its item: looking up a deleted one gives null, and the number is not handed
    // out again, so an old id cannot come to mean a newer item.
    EXPECT_EQ(c.item(w1), nullptr);

    const ItemId later = c.create_text(1, 1, QStringLiteral("x"));
    EXPECT_GT(later, w2) << "ids are never reused";
    c.delete_item(ground);
    c.delete_item(ground);  // twice: nothing happens
    EXPECT_EQ(ids(c.find_all()), QList<ItemId>({later}));
    c.delete_all();
    EXPECT_EQ(c.item_count(), 0);
    EXPECT_TRUE(c.find_all().empty());
}

TEST(Canvas, AddAndRemoveTagsAndStackingOrder)
{
    Canvas c;
    const ItemId a = c.create_rectangle(0, 0, 10, 10);
    const ItemId b = c.create_rectangle(0, 0, 10, 10, {.tags = {QStringLiteral("top")}});
    const ItemId d = c.create_rectangle(0, 0, 10, 10);
    // a gets the tag after b did, yet is found first: a search by tag follows the display order,
    // not the order of tagging.
    c.addtag(a, QStringLiteral("top"));
    EXPECT_EQ(ids(c.find_withtag("top")), QList<ItemId>({a, b}));
    // The order starts as a, b, d. Raising the tag moves a and b together above d, giving d, a, b;
    // lowering b alone then puts it at the bottom, giving b, d, a.
    c.tag_raise("top");
    EXPECT_EQ(ids(c.find_all()), QList<ItemId>({d, a, b})) << "raised items keep their order";
    c.tag_lower(b);
    EXPECT_EQ(ids(c.find_all()), QList<ItemId>({b, d, a}));
    c.dtag(a, QStringLiteral("top"));
    EXPECT_EQ(ids(c.find_withtag("top")), QList<ItemId>({b}));
    c.delete_tag(QStringLiteral("top"));
    EXPECT_EQ(ids(c.find_all()), QList<ItemId>({d, a}));
}

TEST(Canvas, ManyDeletionsKeepIdsTagsAndOrderConsistent)
{
    Canvas c;
    std::vector<ItemId> kept;
    for (int i = 0; i < 500; ++i) {
        const ItemId id = c.create_text(i, 2 * i, QString::number(i),
                                        {.tags = {i % 2 ? QStringLiteral("odd") : QStringLiteral("even")}});
        if (i % 2 == 0)
            kept.push_back(id);
    }
    for (int round = 0; round < 3; ++round) {  // deleting and refilling sweeps the holes out
        // Each round deletes 250 items and compares before adding 250 new lines. The survivors
        // must keep their ids, tag and order though ever more ids are used up around them.
        c.delete_tag(QStringLiteral("odd"));
        EXPECT_EQ(c.find_all(), kept);
        EXPECT_EQ(c.find_withtag("even"), kept);
        for (int i = 0; i < 250; ++i)
            c.create_line(0, 0, 1, 1, {.tags = {QStringLiteral("odd")}});
    }
    EXPECT_EQ(c.item(kept[100])->text, QStringLiteral("200"));
    EXPECT_EQ(c.coords(kept[100]), QList<QPointF>({QPointF(200, 400)}));
}

TEST(Canvas, ItemconfigByTag)
{
    Canvas c;
    const ItemId t = c.create_text(10, 10, QStringLiteral("a"), {.tags = {QStringLiteral("p")}});
    const ItemId r = c.create_rectangle(0, 0, 5, 5, {.tags = {QStringLiteral("p")}});
    const ItemId other = c.create_rectangle(0, 0, 5, 5, {.fill = "#123456"});

    // One call serves items of different kinds. An option that only some kinds have, like the
    // outline, is skipped for the others, while a name that no kind knows is an error, as the
    // bogus case below shows.
    c.itemconfig("p", {{"fill", "#e94560"}, {"outline", "#ffffff"}});
    EXPECT_EQ(c.item(t)->fill, QColor("#e94560"));
    EXPECT_EQ(c.item(r)->fill, QColor("#e94560"));
    EXPECT_EQ(c.item(r)->outline, QColor("#ffffff"));
    EXPECT_FALSE(c.item(t)->outline.isValid()) << "a text has no outline: ignored";
    EXPECT_EQ(c.item(other)->fill, QColor("#123456"));

    c.itemconfig(t, {{"text", QStringLiteral("é") + QStringLiteral("t")}, {"font", "DejaVu Sans 14 bold"}});
    EXPECT_EQ(c.item(t)->text, QStringLiteral("ét"));
    EXPECT_EQ(c.item(t)->font.pointSize(), 14);
    EXPECT_TRUE(c.item(t)->font.bold());
    c.itemconfig(r, {{"outline", ""}, {"dash", "6 3"}, {"state", "hidden"}});
    EXPECT_FALSE(c.item(r)->outline.isValid()) << "an empty colour is none";
    EXPECT_EQ(c.item(r)->dash, QList<qreal>({6, 3}));
    EXPECT_TRUE(c.item(r)->hidden);

    // A bad option anywhere in the list changes nothing.
    EXPECT_THROW(c.itemconfig("p", {{"fill", "#000000"}, {"bogus", 1}}), std::invalid_argument);
    EXPECT_THROW(c.itemconfig("p", {{"fill", "not a colour"}}), std::invalid_argument);
    EXPECT_THROW(c.itemconfig("p", {{"anchor", "middle"}}), std::invalid_argument);
    // The first refused call began with a valid fill, so the colour kept here shows that the whole
    // list is checked before anything is applied.
    EXPECT_EQ(c.item(t)->fill, QColor("#e94560"));

    c.set_fill("p", Qt::green);
    c.set_outline(r, Qt::blue);
    c.set_text(t, QStringLiteral("z"));
    EXPECT_EQ(c.item(t)->fill, QColor(Qt::green));
    EXPECT_EQ(c.item(r)->outline, QColor(Qt::blue));
    EXPECT_EQ(c.item(t)->text, QStringLiteral("z"));
}

// The options that take a word: each word in any case, and an unknown word
// refused without a change.
TEST(Canvas, WordOptionsReadEveryWordAndRefuseOthers)
{
    Canvas c;
    const ItemId text = c.create_text(0, 0, QStringLiteral("a"));
    const ItemId arc = c.create_arc(0, 0, 10, 10);
    const ItemId line = c.create_line(0, 0, 10, 10);
    struct Case {
        ItemId item;
        const char* key;
        const char* word;
        std::function<bool(const CanvasItem&)> holds;
    };
    // The rows run in order on the same three items, so each starts from what the one before left:
    // left is set over right, and Normal over hidden, where a setter that did nothing would fail.
    const Case cases[] = {
        {text, "justify", "CENTER", [](const CanvasItem& i) { return i.justify == Justify::Center; }},
        {text, "justify", "right", [](const CanvasItem& i) { return i.justify == Justify::Right; }},
        {text, "justify", "left", [](const CanvasItem& i) { return i.justify == Justify::Left; }},
        {arc, "style", "chord", [](const CanvasItem& i) { return i.style == ArcStyle::Chord; }},
        {arc, "style", "Arc", [](const CanvasItem& i) { return i.style == ArcStyle::Arc; }},
        {arc, "style", "pieslice", [](const CanvasItem& i) { return i.style == ArcStyle::Pieslice; }},
        {line, "state", "hidden", [](const CanvasItem& i) { return i.hidden; }},
        {line, "state", "Normal", [](const CanvasItem& i) { return !i.hidden; }},
        {line, "capstyle", "round", [](const CanvasItem& i) { return i.capstyle == Qt::RoundCap; }},
        {line, "capstyle", "projecting", [](const CanvasItem& i) { return i.capstyle == Qt::SquareCap; }},
        {line, "capstyle", "butt", [](const CanvasItem& i) { return i.capstyle == Qt::FlatCap; }},
        {line, "joinstyle", "bevel", [](const CanvasItem& i) { return i.joinstyle == Qt::BevelJoin; }},
        {line, "joinstyle", "MITER", [](const CanvasItem& i) { return i.joinstyle == Qt::MiterJoin; }},
        {line, "joinstyle", "round", [](const CanvasItem& i) { return i.joinstyle == Qt::RoundJoin; }},
    };
    for (const Case& k : cases) {
        c.itemconfig(k.item, {{k.key, k.word}});
        EXPECT_TRUE(k.holds(*c.item(k.item))) << k.key << " " << k.word;
        // The refusal is tried with the value just set still in place, so the second check would
        // catch a reset to some default.
        EXPECT_THROW(c.itemconfig(k.item, {{k.key, "sideways"}}), std::invalid_argument) << k.key;
        EXPECT_TRUE(k.holds(*c.item(k.item))) << k.key << ": an unknown word changes nothing";
    }
}

TEST(Canvas, CoordinatesMoveAndBadCoordinates)
{
    Canvas c;
    const ItemId l = c.create_line({{0, 0}, {10, 0}, {10, 10}}, {.tags = {QStringLiteral("m")}});
    const ItemId o = c.create_oval(5, 5, 15, 25, {.tags = {QStringLiteral("m")}});
    // The shift applies to each point: (10, 10) of the line becomes (13, 8), and the oval's
    // corners (5, 5) and (15, 25) become (8, 3) and (18, 23).
    c.move("m", 3, -2);
    EXPECT_EQ(c.coords(l), QList<QPointF>({{3, -2}, {13, -2}, {13, 8}}));
    EXPECT_EQ(c.coords(o), QList<QPointF>({{8, 3}, {18, 23}}));
    c.set_coords(o, {{0, 0}, {4, 4}});
    // The corners are (0, 0) and (4, 4). Half of the outline lies outside them on each side, so
    // the box starts at -0.5 and is 4 + 2 * 0.5 = 5 wide.
    EXPECT_EQ(c.bbox(o), QRectF(-0.5, -0.5, 5, 5)) << "the box includes the 1 px outline";
    // An oval needs two points and a line two or more, and NaN is refused as a coordinate.
    EXPECT_THROW(c.set_coords(o, {{0, 0}}), std::invalid_argument);
    EXPECT_THROW(c.create_line({{1, 1}}), std::invalid_argument);
    EXPECT_THROW(c.create_rectangle(0, 0, qQNaN(), 1), std::invalid_argument);
    EXPECT_EQ(c.item_count(), 2) << "a refused item is not created";
}

TEST(Canvas, TextBoundingBoxFollowsTheAnchor)
{
    Canvas c;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(16);
    // The expected sizes come from the same font's metrics rather than fixed numbers, so the test
    // holds whatever font the system substitutes.
    const QFontMetricsF fm(font);
    const qreal w = fm.horizontalAdvance(QStringLiteral("Bonjour"));
    const qreal h = fm.height();

    struct Case {
        Anchor anchor;
        QPointF top_left;
    };
    // The point (100, 50) is where the anchor sits on the box. With E the middle of the right edge
    // is there, so the left is 100 - w and the top 50 - h / 2; with NW the point is the top left
    // corner itself.
    const Case cases[] = {
        {Anchor::N, {100 - w / 2, 50}},
        {Anchor::NE, {100 - w, 50}},
        {Anchor::E, {100 - w, 50 - h / 2}},
        {Anchor::SE, {100 - w, 50 - h}},
        {Anchor::S, {100 - w / 2, 50 - h}},
        {Anchor::SW, {100, 50 - h}},
        {Anchor::W, {100, 50 - h / 2}},
        {Anchor::NW, {100, 50}},
        {Anchor::Center, {100 - w / 2, 50 - h / 2}},
    };
    for (const Case& k : cases) {
        const ItemId id = c.create_text(100, 50, QStringLiteral("Bonjour"), {.font = font, .anchor = k.anchor});
        const QRectF b = c.bbox(id);
        EXPECT_NEAR(b.left(), k.top_left.x(), 1e-9) << int(k.anchor);
        EXPECT_NEAR(b.top(), k.top_left.y(), 1e-9) << int(k.anchor);
        EXPECT_NEAR(b.width(), w, 1e-9);
        EXPECT_NEAR(b.height(), h, 1e-9);
    }
    EXPECT_TRUE(c.bbox("absent").isNull());

    // Two items together: the union of their boxes.
    c.delete_all();
    c.create_rectangle(0, 0, 10, 10, {.outline = {}, .tags = {QStringLiteral("g")}});
    c.create_rectangle(20, 30, 40, 35, {.outline = {}, .tags = {QStringLiteral("g")}});
    // The outlines are off, so no half pixel is added: the right end 40 and the bottom 35 come
    // from the second rectangle, the origin from the first.
    EXPECT_EQ(c.bbox("g"), QRectF(0, 0, 40, 35));
}

TEST(Canvas, TextWrapsAtWordsWithinItsWidth)
{
    Canvas c;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const QFontMetricsF fm(font);
    // One pixel more than the first two words need, so they fit on a line and cccc must wrap to a
    // second.
    const qreal limit = fm.horizontalAdvance(QStringLiteral("aaaa bbbb")) + 1;
    const ItemId id =
        c.create_text(0, 0, QStringLiteral("aaaa bbbb cccc"), {.font = font, .anchor = Anchor::NW, .width = limit});
    // The first line counts with its full height and each further one adds lineSpacing(), hence
    // once here and twice for the three lines below.
    EXPECT_NEAR(c.bbox(id).height(), fm.height() + fm.lineSpacing(), 1e-9) << "two lines";
    EXPECT_LE(c.bbox(id).width(), limit);
    c.set_text(id, QStringLiteral("ab\ncd\nef"));
    EXPECT_NEAR(c.bbox(id).height(), fm.height() + 2 * fm.lineSpacing(), 1e-9) << "line breaks are kept";
}

TEST(Canvas, VerticalViewOverAScrollRegion)
{
    Canvas c;
    c.resize(300, 200);
    c.show();  // a hidden widget gets its resize events only when shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QSignalSpy changes(&c, &Canvas::yview_changed);
    EXPECT_EQ(c.yview(), std::make_pair(0.0, 1.0)) << "no region: the whole canvas";
    c.yview_scroll(3);
    EXPECT_EQ(c.origin(), QPointF(0, 0)) << "no region: no scrolling";

    c.set_scrollregion(QRectF(0, 0, 300, 1000));
    EXPECT_EQ(c.yview(), std::make_pair(0.0, 0.2));
    c.yview_moveto(0.5);
    EXPECT_EQ(c.yview(), std::make_pair(0.5, 0.7));
    EXPECT_EQ(c.canvasy(0), 500);
    // 0.95 would put the top at 950, but the last 200 px start at 800, so the view stops at 0.8.
    c.yview_moveto(0.95);
    EXPECT_EQ(c.yview(), std::make_pair(0.8, 1.0)) << "the view stops at the region's end";
    c.yview_moveto(-1);
    EXPECT_EQ(c.yview().first, 0.0);
    // With 200 px visible a unit is 20 px and a page 180 px: two units down give 40, one back 20,
    // and a page more 200.
    c.yview_scroll(2);
    EXPECT_EQ(c.canvasy(0), 40) << "a unit is a tenth of the visible height";
    c.yview_scroll(-1);
    EXPECT_EQ(c.canvasy(0), 20);
    c.yview_scroll(1, true);
    EXPECT_EQ(c.canvasy(0), 200) << "a page is nine tenths";
    EXPECT_GE(changes.count(), 5);
    EXPECT_EQ(changes.last().at(1).toDouble(), c.yview().second);

    c.resize(300, 900);  // a taller window cannot show past the end
    // At 900 px of height the top can be at most 1000 - 900 = 100, so the view, which stood at
    // 200, is pulled up to it.
    EXPECT_EQ(c.yview(), std::make_pair(0.1, 1.0));
    c.set_scrollregion(QRectF(0, 0, 300, 100));  // shorter than the window: pinned to the top
    EXPECT_EQ(c.canvasy(0), 0);
    EXPECT_EQ(c.yview(), std::make_pair(0.0, 1.0));
}

TEST(Canvas, ClickGivesCanvasCoordinatesInAScrolledView)
{
    Canvas c;
    c.resize(200, 100);
    c.set_scrollregion(QRectF(0, 0, 200, 1000));
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    // The view's top goes to 0.4 * 1000 = 400, so a click at y = 40 in the window is y = 440 on
    // the canvas.
    c.yview_moveto(0.4);
    QSignalSpy clicks(&c, &Canvas::clicked);
    QSignalSpy releases(&c, &Canvas::released);
    QTest::mouseClick(c.windowHandle(), Qt::LeftButton, {}, QPoint(30, 40));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toPointF(), QPointF(30, 440));
    EXPECT_EQ(clicks.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
    ASSERT_EQ(releases.count(), 1);
    EXPECT_EQ(releases.at(0).at(0).toPointF(), QPointF(30, 440));
}

TEST(Canvas, PaintsItemsInOrderWithTheirColoursAndDashes)
{
    Canvas c;
    c.resize(120, 60);
    c.set_background("#1a1a2e");
    c.create_rectangle(10, 10, 50, 40, {.fill = "#e94560", .outline = {}});
    c.create_rectangle(30, 10, 50, 40, {.fill = "#22c55e", .outline = {}});  // on top of the first
    // 8 px drawn, 4 px blank, whatever the width.
    c.create_line(0, 50, 120, 50, {.fill = "#ffffff", .width = 2, .dash = {8, 4}});
    const QImage img = c.grab().toImage();
    EXPECT_EQ(img.pixelColor(20, 25), QColor("#e94560"));
    EXPECT_EQ(img.pixelColor(40, 25), QColor("#22c55e"));
    EXPECT_EQ(img.pixelColor(70, 25), QColor("#1a1a2e"));
    // QPen counts dashes in pen widths, so the 2 px line needs its pattern converted. In pixels, 0
    // to 8 is drawn, 8 to 12 blank and 12 to 20 drawn, which the points 4, 10 and 16 test;
    // unconverted, the first dash would be 16 px long and cover x = 10.
    EXPECT_EQ(img.pixelColor(4, 50), QColor("#ffffff"));
    EXPECT_EQ(img.pixelColor(10, 50), QColor("#1a1a2e"));
    EXPECT_EQ(img.pixelColor(16, 50), QColor("#ffffff"));
}

TEST(Canvas, AChangeRepaintsOnlyItsAreaAndChangesCoalesce)
{
    RecordingCanvas c;
    c.resize(800, 600);
    c.set_background(Qt::black);
    std::vector<ItemId> chars;
    for (int i = 0; i < 40; ++i)
        chars.push_back(c.create_text(14 + 12 * i, 16, QStringLiteral("a"),
                                      {.fill = QStringLiteral("#8892a4"), .anchor = Anchor::NW}));
    c.create_rectangle(0, 500, 800, 600, {.fill = "#0a1628"});
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QCoreApplication::processEvents();
    // The first paints after showing are processed before the counters are reset, so only later
    // changes are counted.
    c.paints = 0;
    c.painted = QRegion();

    // A keystroke: the typed character and the cursor change colour.
    c.set_fill(chars[5], QColor("#4ecca3"));
    c.set_fill(chars[6], QColor("#22c55e"));
    c.set_fill(chars[6], QColor("#22c55e"));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.paints, 1) << "changes of one turn are painted together";
    const QRect area = c.painted.boundingRect();
    EXPECT_TRUE(area.intersects(c.bbox(chars[5]).toAlignedRect()));
    EXPECT_TRUE(area.intersects(c.bbox(chars[6]).toAlignedRect()));
    // The two characters start at x = 74 and 86, 12 px apart, so a width near the window's 800
    // would mean that more than these two was repainted.
    EXPECT_LT(area.width(), 80);
    EXPECT_LT(area.bottom(), 100) << "the far rectangle is not repainted";

    c.set_hidden(chars[0], true);
    QCoreApplication::processEvents();
    // Hiding has to repaint the place the character leaves, so that paint is processed before the
    // count starts again.
    c.paints = 0;
    c.set_fill(chars[0], Qt::red);
    c.move(chars[0], 5, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.paints, 0) << "changing a hidden item paints nothing";
    c.yview_scroll(1);  // no region: nothing moves, nothing to paint
    QCoreApplication::processEvents();
    EXPECT_EQ(c.paints, 0);

    c.set_scrollregion(QRectF(0, 0, 800, 2000));
    QCoreApplication::processEvents();
    c.paints = 0;
    c.set_scrollregion(QRectF(0, 0, 800, 2000));  // owners set it again on every redraw
    QCoreApplication::processEvents();
    EXPECT_EQ(c.paints, 0) << "the same scroll region again paints nothing";
}

// A sample of every kind of item, saved for a look by eye.
TEST(Canvas, RendersASampleOfEveryItemKind)
{
    Canvas c;
    c.resize(420, 260);
    c.set_background("#0d1b2a");
    QFont bold(QStringLiteral("DejaVu Sans"), 14);
    bold.setBold(true);
    c.create_rectangle(0, 200, 420, 260, {.fill = "#0a1628", .outline = {}});
    c.create_line(0, 200, 420, 200, {.fill = "#e94560", .width = 2, .dash = {8, 4}});
    c.create_text(410, 210, QStringLiteral("DANGER"),
                  {.fill = QStringLiteral("#e94560"),
                   .font = QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold),
                   .anchor = Anchor::E});
    c.create_oval(20, 20, 120, 80, {.fill = "#e8f2fc", .outline = "#5a8ab0", .width = 3});
    c.create_arc(140, 20, 200, 80, {.start = 0, .extent = 180, .fill = "#e94560", .outline = {}});
    c.create_arc(210, 20, 270, 80,
                 {.start = 200, .extent = 140, .style = ArcStyle::Arc, .outline = "#facc15", .width = 3});
    c.create_polygon({{300, 80}, {330, 20}, {360, 80}}, {.fill = "#1a7a1a", .outline = "#0d4d0d"});
    c.create_line({{20, 150}, {80, 100}, {140, 170}, {200, 110}},
                  {.fill = "#53d8fb", .width = 3, .capstyle = Qt::RoundCap, .smooth = true});
    c.create_text(220, 140, QStringLiteral("Clavora é ★"),
                  {.fill = QStringLiteral("#eaeaea"), .font = bold, .anchor = Anchor::W});
    QImage img(30, 30, QImage::Format_ARGB32);
    img.fill(QColor("#f5a623"));
    c.create_image(380, 140, img);
    const QImage shot = c.grab().toImage();
    EXPECT_EQ(shot.pixelColor(70, 50), QColor("#e8f2fc")) << "oval filled";
    // Arc angles are in degrees from three o'clock and run counter-clockwise, so 0 to 180 is the
    // upper half. The arc's centre is (170, 50), with one point tested above it and one below.
    EXPECT_EQ(shot.pixelColor(170, 35), QColor("#e94560")) << "upper half of a pie from 0 to 180";
    EXPECT_EQ(shot.pixelColor(170, 70), QColor("#0d1b2a")) << "lower half empty";
    EXPECT_EQ(shot.pixelColor(380, 140), QColor("#f5a623")) << "image centred on its point";
    shot.save(QStringLiteral("/tmp/canvas.png"));
}
