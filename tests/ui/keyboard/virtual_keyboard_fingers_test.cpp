// The on-screen keyboard's finger colours: keys tinted by the finger that
// presses them, the line between the hands, and the flashes, outline and caps
// display drawn over the tints.
#include "ui/keyboard/virtual_keyboard.h"

#include "core/practice/fingers.h"
#include "core/practice/keyboard_layouts.h"
#include "core/theme/finger_colours.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/canvas.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace clavora;

namespace {

class VirtualKeyboardFingersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new QTemporaryDir();
        ASSERT_TRUE(home_->isValid());
        qputenv("HOME", home_->path().toUtf8());
        app_ = new ClavoraApp();
    }
    static void TearDownTestSuite()
    {
        delete app_;
        app_ = nullptr;
        delete home_;
        home_ = nullptr;
    }
    void SetUp() override
    {
        host_ = std::make_unique<QWidget>();
        vkb_ = new VirtualKeyboard(host_.get(), *app_);
        vkb_->update_layout(QStringLiteral("AZERTY"));
        vkb_->resize(vkb_->keyboard_size());
        host_->show();
    }

    const CanvasItem& item(int id) const
    {
        static const CanvasItem none;
        const CanvasItem* it = vkb_->canvas()->item(id);
        EXPECT_NE(it, nullptr);
        return it ? *it : none;
    }
    VirtualKeyboard::KeyItems key(const char* ch) const
    {
        const auto items = vkb_->key_items(QString::fromUtf8(ch));
        EXPECT_TRUE(items.has_value()) << ch;
        return items.value_or(VirtualKeyboard::KeyItems{});
    }
    QColor fill(const char* ch) const { return item(key(ch).tile).fill; }
    QColor tint(Finger finger) const { return app_->colors()[FINGER_COLOURS[std::size_t(finger)]]; }
    QColor colour(ColorName name) const { return app_->colors()[name]; }

    static QTemporaryDir* home_;
    static ClavoraApp* app_;
    std::unique_ptr<QWidget> host_;
    VirtualKeyboard* vkb_ = nullptr;
};

QTemporaryDir* VirtualKeyboardFingersTest::home_ = nullptr;
ClavoraApp* VirtualKeyboardFingersTest::app_ = nullptr;

}  // namespace

// Off by default (the statistics heat map keeps its own colours); on, each key
// takes its finger's tint, on every layout, and its labels the label colour.
TEST_F(VirtualKeyboardFingersTest, KeysTakeTheirFingersTintOnEveryLayout)
{
    EXPECT_FALSE(vkb_->finger_colors());
    EXPECT_EQ(fill("f"), colour("key_normal"));
    EXPECT_EQ(vkb_->hands_line_item(), 0);

    vkb_->set_finger_colors(true);
    // AZERTY by its letters: a column each for ring and middle, two for the index.
    const struct {
        const char* keys;
        Finger finger;
    } cases[] = {
        {"²&aq<w", Finger::LeftLittle},  {"ézsx", Finger::LeftRing},     {"\"edc", Finger::LeftMiddle},
        {"'(rtfgvb", Finger::LeftIndex}, {"-èyuhjn,", Finger::RightIndex}, {"_ik;", Finger::RightMiddle},
        {"çol:", Finger::RightRing},     {"à)=p^$mù*!", Finger::RightLittle}, {" ", Finger::RightThumb},
    };
    for (const auto& c : cases) {
        for (const char32_t ch : QString::fromUtf8(c.keys).toStdU32String()) {
            const QByteArray utf8 = QString::fromUcs4(&ch, 1).toUtf8();
            EXPECT_EQ(fill(utf8.constData()), tint(c.finger)) << utf8.constData();
            EXPECT_EQ(item(key(utf8.constData()).label).fill, colour("text")) << utf8.constData();
        }
    }
    // The modifiers and the thumbs' keys, by place.
    const LayoutEntry& azerty = *find_layout(QStringLiteral("AZERTY"));
    for (const KeyPosition place : {KeyPosition{3, 0}, KeyPosition{3, 12}, KeyPosition{4, 2}, KeyPosition{4, 4},
                                    KeyPosition{0, 13}, KeyPosition{1, 0}})
        EXPECT_EQ(item(vkb_->key_at(place.row, place.index)->tile).fill, tint(finger_of(azerty, place)));
    // The tint survives a change of layout, and goes with the toggle.
    for (const QString& name : layout_names()) {
        SCOPED_TRACE(name.toStdString());
        vkb_->update_layout(name);
        const LayoutEntry& layout = *find_layout(name);
        for (int r = 0; r < 5; ++r)
            for (int i = 0; i < vkb_->row_size(r); ++i)
                ASSERT_EQ(item(vkb_->key_at(r, i)->tile).fill, tint(finger_of(layout, {r, i}))) << r << "," << i;
    }
    vkb_->set_finger_colors(false);
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < vkb_->row_size(r); ++i)
            ASSERT_EQ(item(vkb_->key_at(r, i)->tile).fill, colour("key_normal")) << r << "," << i;
    EXPECT_TRUE(vkb_->canvas()->find_withtag(QStringLiteral("vkb_hands")).empty());
}

// The line between the hands runs through the gaps between the index fingers'
// columns ("5"/"6", T/Y, G/H, B/N in QWERTY places), never over a key.
TEST_F(VirtualKeyboardFingersTest, TheLineBetweenTheHandsRunsInTheGaps)
{
    for (const char* name : {"AZERTY", "QWERTY", "BÉPO", "QWERTZ"}) {
        SCOPED_TRACE(name);
        vkb_->set_finger_colors(false);
        vkb_->update_layout(QString::fromUtf8(name));
        vkb_->set_finger_colors(true);
        ASSERT_NE(vkb_->hands_line_item(), 0);
        const CanvasItem& line = item(vkb_->hands_line_item());
        EXPECT_EQ(line.fill, colour("finger_hands_line"));
        ASSERT_EQ(line.coords.size(), 8);  // down each of the four upper rows
        const bool iso = vkb_->row_size(3) == 13;
        const std::pair<int, int> sides[] = {{0, 5}, {1, 5}, {2, 5}, {3, iso ? 6 : 5}};
        for (const auto& [row, last_left] : sides) {
            const QRectF left = vkb_->key_at(row, last_left)->rect;
            const QRectF right = vkb_->key_at(row, last_left + 1)->rect;
            const QPointF top = line.coords[2 * row];
            const QPointF bottom = line.coords[2 * row + 1];
            EXPECT_EQ(top.x(), bottom.x()) << "row " << row;
            EXPECT_GT(top.x(), left.right()) << "row " << row;
            EXPECT_LT(top.x(), right.left()) << "row " << row;
            EXPECT_LE(top.y(), left.top()) << "row " << row;
            EXPECT_GE(bottom.y(), left.bottom()) << "row " << row;
        }
        // No corner of the line lies on a key.
        for (int r = 0; r < 5; ++r)
            for (int i = 0; i < vkb_->row_size(r); ++i)
                for (const QPointF& p : line.coords)
                    EXPECT_FALSE(vkb_->key_at(r, i)->rect.contains(p)) << r << "," << i;
    }
}

// Flashes cover the tint and give it back; the next key's outline and its
// numbers stay over the tints, wider, and come through a toggle; the caps
// display too.
TEST_F(VirtualKeyboardFingersTest, FlashesOutlineAndCapsShowOverTheTints)
{
    vkb_->set_finger_colors(true);
    const QColor index = tint(Finger::LeftIndex);
    for (const auto& [state, bg] : {std::pair{"correct", colour("success")}, {"wrong", colour("error")},
                                    {"press", colour("accent")}, {"normal", index}}) {
        vkb_->highlight(QStringLiteral("f"), QString::fromLatin1(state));
        EXPECT_EQ(fill("f"), bg) << state;
    }
    vkb_->highlight(QStringLiteral("f"), QStringLiteral("wrong"));
    vkb_->reset_all();
    EXPECT_EQ(fill("f"), index);
    EXPECT_EQ(item(key("f").mark).fill, colour("accent2"));

    // "A": the right Shift, then a; both outlined over their tints.
    vkb_->highlight_next(QStringLiteral("A"));
    auto next = vkb_->next_keys();
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next[0].tile, vkb_->key_at(3, 12)->tile);
    for (const auto& k : next) {
        EXPECT_EQ(item(k.tile).outline, colour("accent"));
        EXPECT_EQ(item(k.tile).width, 3);
    }
    vkb_->set_finger_colors(false);
    next = vkb_->next_keys();
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(item(next[0].tile).width, 2);
    EXPECT_EQ(vkb_->canvas()->find_withtag(QStringLiteral("vkb_step")).size(), 4u);
    vkb_->set_finger_colors(true);
    EXPECT_EQ(vkb_->next_keys().size(), 2);
    EXPECT_EQ(item(vkb_->next_keys()[1].tile).outline, colour("accent"));

    // Caps Lock lights its key and shows capitals; off again, the key is tinted.
    vkb_->toggle_caps_from_key();
    vkb_->set_finger_colors(false);
    vkb_->set_finger_colors(true);  // rebuilds every key
    const auto caps = vkb_->key_at(2, 0).value();
    EXPECT_TRUE(vkb_->caps_lock());
    EXPECT_EQ(item(caps.tile).fill, colour("accent"));
    EXPECT_EQ(item(key("a").label).text, QStringLiteral("A"));
    vkb_->toggle_caps_from_key();
    EXPECT_EQ(item(caps.tile).fill, tint(Finger::LeftLittle));
}
