#include "ui/keyboard/virtual_keyboard.h"

#include "core/i18n.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace clavora;

namespace {

const QColor REST_BORDER(0x2a, 0x3a, 0x55);

class VirtualKeyboardTest : public ::testing::Test {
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
        host_->resize(vkb_->keyboard_size());
        vkb_->resize(vkb_->keyboard_size());
        host_->show();
    }

    Canvas& canvas() const { return *vkb_->canvas(); }
    const CanvasItem& item(int id) const
    {
        const CanvasItem* it = canvas().item(id);
        EXPECT_NE(it, nullptr);
        static const CanvasItem none;
        return it ? *it : none;
    }
    VirtualKeyboard::KeyItems key(const char* ch) const
    {
        const auto items = vkb_->key_items(QString::fromUtf8(ch));
        EXPECT_TRUE(items.has_value()) << ch;
        return items.value_or(VirtualKeyboard::KeyItems{});
    }
    QColor colour(ColorName name) const { return app_->colors()[name]; }
    QString label_of(const char* ch) const { return item(key(ch).label).text; }

    // Every item's colours, to see that something changed nothing.
    std::vector<std::tuple<QColor, QColor, qreal>> snapshot() const
    {
        std::vector<std::tuple<QColor, QColor, qreal>> out;
        for (ItemId id : canvas().find_all()) {
            const CanvasItem& it = item(id);
            out.emplace_back(it.fill, it.outline, it.width);
        }
        return out;
    }

    void click(const QRectF& rect)
    {
        const QPoint at = canvas().to_widget(rect.center()).toPoint();
        QTest::mouseClick(vkb_->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static QTemporaryDir* home_;
    static ClavoraApp* app_;
    std::unique_ptr<QWidget> host_;
    VirtualKeyboard* vkb_ = nullptr;
};

QTemporaryDir* VirtualKeyboardTest::home_ = nullptr;
ClavoraApp* VirtualKeyboardTest::app_ = nullptr;

}  // namespace

TEST_F(VirtualKeyboardTest, EveryLayoutDrawsItsRowsInRealProportionsWithTwoHomeMarks)
{
    struct Case {
        const char* name;
        int row4;
        const char* home1;
        const char* home2;
    };
    const Case cases[] = {{"AZERTY", 13, "f", "j"},
                          {"QWERTY", 12, "f", "j"},
                          {"BÉPO", 13, "e", "t"},
                          {"DVORAK", 12, "u", "h"},
                          {"COLEMAK", 12, "t", "n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vkb_->update_layout(QString::fromUtf8(c.name));
        const int expected[] = {14, 14, 13, c.row4, 7};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(vkb_->row_size(r), expected[r]) << "row " << r + 1;

        // Real proportions: an ordinary key is square, the named keys and the
        // space bar wider; Backspace and Return end their row at the full width.
        const qreal unit = VirtualKeyboard::KEY_W + VirtualKeyboard::GAP;
        EXPECT_EQ(vkb_->key_at(0, 0)->rect.size(), QSizeF(44, 44));
        EXPECT_EQ(vkb_->key_at(0, 13)->rect.width(), 2 * unit - 4);    // ⌫
        EXPECT_EQ(vkb_->key_at(1, 0)->rect.width(), 1.5 * unit - 4);   // ⇥
        EXPECT_EQ(vkb_->key_at(2, 0)->rect.width(), 1.75 * unit - 4);  // ⇪
        EXPECT_EQ(vkb_->key_at(4, 1)->rect.width(), 1.25 * unit - 4);  // blank key
        EXPECT_EQ(vkb_->key_at(4, 3)->rect.width(), 7.5 * unit - 4);   // space bar
        EXPECT_EQ(item(vkb_->key_at(4, 3)->label).text, QStringLiteral("  Espace  "));
        // ISO rows (13 keys, an extra key beside it) have a short left Shift.
        EXPECT_EQ(vkb_->key_at(3, 0)->rect.width(), (c.row4 == 13 ? 1.25 : 2.25) * unit - 4);
        // Every row starts at the left edge, its keys 4 px apart; the first,
        // second, fourth (its right Shift) and last rows end at the same right edge.
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(vkb_->key_at(r, 0)->rect.left(), 2);
            EXPECT_EQ(vkb_->key_at(r, 1)->rect.left(), vkb_->key_at(r, 0)->rect.right() + 4);
        }
        const qreal right = vkb_->key_at(0, 13)->rect.right();
        EXPECT_EQ(right, 15 * unit - 4 + 2);
        EXPECT_EQ(vkb_->key_at(4, 6)->rect.right(), right);
        EXPECT_EQ(vkb_->key_at(3, c.row4 - 1)->rect.right(), right);
        EXPECT_EQ(item(vkb_->key_at(3, c.row4 - 1)->label).text, QStringLiteral("Maj"));

        // Exactly the two home keys carry the mark: 14 x 3, centred, 5 px above the bottom.
        EXPECT_EQ(canvas().find_withtag(QStringLiteral("vkb_mark")).size(), 2u);
        for (const char* home : {c.home1, c.home2}) {
            const auto k = key(home);
            ASSERT_NE(k.mark, 0) << home;
            const CanvasItem& mark = item(k.mark);
            EXPECT_EQ(mark.fill, colour("accent2"));
            EXPECT_EQ(QRectF(mark.coords[0], mark.coords[1]),
                      QRectF(k.rect.center().x() - 7, k.rect.bottom() - 8, 14, 3));
        }
        // The natural size holds the widest row and its margins.
        EXPECT_EQ(vkb_->keyboard_size(), QSize(int(right) + 2, 5 * 48));
    }
}

TEST_F(VirtualKeyboardTest, UnknownLayoutDrawsAzertyWithHomeMarksOnFAndJ)
{
    vkb_->update_layout(QStringLiteral("Klingon"));
    EXPECT_EQ(vkb_->layout_name(), QStringLiteral("Klingon"));
    EXPECT_EQ(vkb_->row_size(3), 13);
    EXPECT_EQ(item(vkb_->key_at(0, 1)->label).text, QStringLiteral("&"));
    EXPECT_NE(key("f").mark, 0);
    EXPECT_NE(key("j").mark, 0);
    EXPECT_EQ(canvas().find_withtag(QStringLiteral("vkb_mark")).size(), 2u);
}

TEST_F(VirtualKeyboardTest, AzertyFlashesTheAmpersandKeyButNothingForAShiftedDigit)
{
    vkb_->highlight(QStringLiteral("&"), QStringLiteral("correct"));
    EXPECT_EQ(item(key("&").tile).fill, colour("success"));

    vkb_->reset_all();
    const auto before = snapshot();
    vkb_->highlight(QStringLiteral("1"), QStringLiteral("correct"));
    vkb_->highlight(QStringLiteral("€"), QStringLiteral("wrong"));
    vkb_->highlight(QString(), QStringLiteral("wrong"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(vkb_->key_items(QStringLiteral("1")).has_value());

    // An upper-case character flashes its lower-case key.
    vkb_->highlight(QStringLiteral("A"), QStringLiteral("wrong"));
    EXPECT_EQ(item(key("a").tile).fill, colour("error"));
}

TEST_F(VirtualKeyboardTest, FlashStatesColourTileLabelAndHomeMarkThenResetAllRestores)
{
    struct Case {
        const char* state;
        QColor bg;
        QColor fg;
        QColor mark;
    };
    const Case cases[] = {
        {"press", colour("accent"), Qt::white, colour("accent")},
        {"correct", colour("success"), QColor("#1a1a2e"), colour("success")},
        {"wrong", colour("error"), Qt::white, colour("error")},
        {"normal", colour("key_normal"), colour("text"), colour("accent2")},
    };
    const auto f = key("f");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        vkb_->highlight(QStringLiteral("f"), QString::fromLatin1(c.state));
        EXPECT_EQ(item(f.tile).fill, c.bg);
        EXPECT_EQ(item(f.tile).outline, c.bg);  // the border follows the background
        EXPECT_EQ(item(f.tile).width, 1);
        EXPECT_EQ(item(f.label).fill, c.fg);
        EXPECT_EQ(item(f.mark).fill, c.mark);
    }
    // Back to normal the border is in the key colour, not the resting border.
    EXPECT_EQ(item(f.tile).outline, colour("key_normal"));

    // An unknown state changes nothing.
    const auto before = snapshot();
    vkb_->highlight(QStringLiteral("f"), QStringLiteral("blinking"));
    EXPECT_EQ(snapshot(), before);

    vkb_->highlight(QStringLiteral("z"), QStringLiteral("wrong"));
    vkb_->highlight(QStringLiteral(" "), QStringLiteral("correct"));
    vkb_->highlight_next(QStringLiteral("k"));
    vkb_->reset_all();
    EXPECT_TRUE(vkb_->next_key().isEmpty());
    for (const char* ch : {"f", "z", " ", "k", "&", "⌫"}) {
        SCOPED_TRACE(ch);
        const auto k = key(ch);
        EXPECT_EQ(item(k.tile).fill, colour("key_normal"));
        EXPECT_EQ(item(k.tile).outline, REST_BORDER);
        EXPECT_EQ(item(k.tile).width, 1);
        EXPECT_EQ(item(k.label).fill, colour("text"));
    }
    EXPECT_EQ(item(f.mark).fill, colour("accent2"));
}

TEST_F(VirtualKeyboardTest, NextKeyOutlineMovesAndClears)
{
    auto outline = [&](const char* ch) {
        const CanvasItem& t = item(key(ch).tile);
        return std::make_pair(t.outline, t.width);
    };
    const auto accent = std::make_pair(colour("accent"), qreal(2));
    const auto rest = std::make_pair(REST_BORDER, qreal(1));

    vkb_->highlight_next(QStringLiteral("A"));  // upper case outlines the lower-case key
    EXPECT_EQ(outline("a"), accent);
    EXPECT_EQ(vkb_->next_key(), QStringLiteral("a"));

    vkb_->highlight_next(QStringLiteral("é"));
    EXPECT_EQ(outline("a"), rest);
    EXPECT_EQ(outline("é"), accent);

    // A shifted label on AZERTY: Shift, then the key.
    vkb_->highlight_next(QStringLiteral("1"));
    EXPECT_EQ(outline("é"), rest);
    EXPECT_EQ(outline("&"), accent);
    EXPECT_EQ(vkb_->next_key(), QStringLiteral("&"));

    // A character the layout cannot type: nothing outlined, the old outline gone.
    vkb_->highlight_next(QStringLiteral("ñ"));
    EXPECT_EQ(outline("&"), rest);
    EXPECT_TRUE(vkb_->next_key().isEmpty());
    const std::vector<ItemId> all = canvas().find_all();
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](ItemId id) { return item(id).width == 2; }));
    EXPECT_TRUE(canvas().find_withtag(QStringLiteral("vkb_step")).empty());

    vkb_->highlight_next(QStringLiteral(" "));
    EXPECT_EQ(outline(" "), accent);
    for (const QString& nothing : {QString(), QStringLiteral("ab")}) {
        vkb_->highlight_next(QStringLiteral("s"));
        vkb_->highlight_next(nothing);
        EXPECT_EQ(outline("s"), rest);
        EXPECT_TRUE(vkb_->next_key().isEmpty());
    }
}

// A doubled letter: the outlined next key is also the flashed key, and its
// return to normal paints the 2 px outline in the key colour, hiding it until
// the next highlight_next.
TEST_F(VirtualKeyboardTest, DoubledLetterLosesItsVisibleOutlineAfterTheFlash)
{
    const auto l = key("l");
    vkb_->highlight_next(QStringLiteral("l"));                        // "l" of "ll" is next
    vkb_->highlight(QStringLiteral("l"), QStringLiteral("correct"));  // first l typed
    vkb_->highlight_next(QStringLiteral("l"));                        // redraw: the second l is next
    EXPECT_EQ(item(l.tile).outline, colour("accent"));
    EXPECT_EQ(item(l.tile).width, 2);

    vkb_->highlight(QStringLiteral("l"), QStringLiteral("normal"));  // the flash ends
    EXPECT_EQ(item(l.tile).outline, colour("key_normal"));
    EXPECT_EQ(item(l.tile).fill, colour("key_normal"));
    EXPECT_EQ(item(l.tile).width, 2);
    EXPECT_EQ(vkb_->next_key(), QStringLiteral("l"));

    vkb_->highlight_next(QStringLiteral("e"));
    EXPECT_EQ(item(l.tile).outline, REST_BORDER);
    EXPECT_EQ(item(l.tile).width, 1);
}

TEST_F(VirtualKeyboardTest, CapsDisplayFromMajClickShowsShiftedLabels)
{
    const auto maj = vkb_->key_at(3, 0).value();
    const auto caps = vkb_->key_at(2, 0).value();
    ASSERT_EQ(item(maj.label).text, QStringLiteral("Maj"));
    ASSERT_EQ(item(caps.label).text, QStringLiteral("⇪"));

    click(maj.rect);
    EXPECT_TRUE(vkb_->caps_lock());
    QStringList top;
    for (int i = 0; i < 13; ++i)
        top << item(vkb_->key_at(0, i)->label).text;
    EXPECT_EQ(top.join(QLatin1Char(' ')), QStringLiteral("² 1 2 3 4 5 6 7 8 9 0 ° +"));
    EXPECT_EQ(label_of("a"), QStringLiteral("A"));
    EXPECT_EQ(label_of("ù"), QStringLiteral("%"));
    EXPECT_EQ(label_of(" "), QStringLiteral("  Espace  "));
    EXPECT_EQ(item(maj.tile).fill, colour("accent"));
    EXPECT_EQ(item(maj.tile).outline, colour("accent"));
    EXPECT_EQ(item(maj.label).fill, QColor(Qt::white));
    EXPECT_EQ(item(caps.tile).fill, colour("key_normal"));

    // The physical Caps Lock flips it back but colours only "⇪": "Maj" stays lit.
    vkb_->toggle_caps_from_key();
    EXPECT_FALSE(vkb_->caps_lock());
    EXPECT_EQ(label_of("a"), QStringLiteral("a"));
    EXPECT_EQ(item(vkb_->key_at(0, 1)->label).text, QStringLiteral("&"));
    EXPECT_EQ(item(caps.tile).fill, colour("key_normal"));
    EXPECT_EQ(item(caps.label).fill, colour("text"));
    EXPECT_EQ(item(maj.tile).fill, colour("accent"));

    // A click on "Maj" again turns it on and lights "Maj"; a click on "⇪" turns it off.
    click(maj.rect);
    EXPECT_TRUE(vkb_->caps_lock());
    click(caps.rect);
    EXPECT_FALSE(vkb_->caps_lock());
    EXPECT_EQ(item(caps.tile).fill, colour("key_normal"));
    EXPECT_EQ(item(maj.tile).fill, colour("accent"));
    EXPECT_EQ(label_of("q"), QStringLiteral("q"));
}

TEST_F(VirtualKeyboardTest, CapsDisplayFromThePhysicalKeyLightsCapsLockOnly)
{
    const auto maj = vkb_->key_at(3, 0).value();
    const auto caps = vkb_->key_at(2, 0).value();
    vkb_->toggle_caps_from_key();
    EXPECT_TRUE(vkb_->caps_lock());
    EXPECT_EQ(item(caps.tile).fill, colour("accent"));
    EXPECT_EQ(item(caps.label).fill, QColor(Qt::white));
    EXPECT_EQ(item(maj.tile).fill, colour("key_normal"));
    EXPECT_EQ(label_of("m"), QStringLiteral("M"));
    EXPECT_EQ(label_of("*"), QStringLiteral("µ"));

    // A new layout switches the caps display off and draws lower-case labels.
    vkb_->update_layout(QStringLiteral("BÉPO"));
    EXPECT_FALSE(vkb_->caps_lock());
    EXPECT_EQ(label_of("é"), QStringLiteral("é"));
    vkb_->toggle_caps_from_key();
    EXPECT_EQ(label_of("é"), QStringLiteral("É"));
    EXPECT_EQ(label_of("$"), QStringLiteral("#"));
}

TEST_F(VirtualKeyboardTest, ClicksTypeTheLowerCaseLabelOrASpace)
{
    QStringList typed;
    vkb_->set_click_callback([&](QString ch) { typed << ch; });
    vkb_->toggle_caps_from_key();  // caps shown: clicks still type lower case
    ASSERT_EQ(label_of("a"), QStringLiteral("A"));

    click(key("a").rect);
    click(key(" ").rect);
    click(key("&").rect);
    click(key("⌫").rect);
    click(vkb_->key_at(4, 0)->rect);                                           // Ctrl
    click(vkb_->key_at(4, 1)->rect);                                           // blank
    click(vkb_->key_at(4, 4)->rect);                                           // AltGr
    click(QRectF(key("a").rect.right() + 1, key("a").rect.top() + 10, 2, 2));  // the gap
    QTest::mouseClick(vkb_->canvas(), Qt::RightButton, Qt::NoModifier,
                      canvas().to_widget(key("z").rect.center()).toPoint());
    EXPECT_EQ(typed, (QStringList{QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("&"), QStringLiteral("⌫")}));
}

TEST_F(VirtualKeyboardTest, RendersEveryLayout)
{
    for (const auto& entry : LAYOUTS) {
        vkb_->update_layout(entry.name_text());
        vkb_->highlight_next(QStringLiteral("e"));
        vkb_->highlight(QStringLiteral("r"), QStringLiteral("correct"));
        vkb_->highlight(QStringLiteral("t"), QStringLiteral("wrong"));
        const QImage image = vkb_->canvas()->grab().toImage();
        EXPECT_EQ(image.size(), vkb_->keyboard_size() * image.devicePixelRatio());
        // The resting key colour shows on the picture.
        const auto r = key("q").rect;
        EXPECT_EQ(image.pixelColor(int(r.left()) + 10, int(r.top()) + 5), colour("key_normal"));
        image.save(QDir::temp().filePath(QStringLiteral("clavora_vkb_%1.png").arg(entry.name_text())));
    }
}

// Every key is drawn inside the widget whatever its place: a narrower or
// shorter place scales the whole keyboard down, centred, never the window up.
TEST_F(VirtualKeyboardTest, KeyboardScalesToFitEveryPlaceOnEveryLayout)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* kb = new VirtualKeyboard(&window, *app_);
    column->addWidget(kb, 0, Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_LT(window.minimumSizeHint().width(), 100);
    EXPECT_EQ(window.minimumSizeHint().height(), 0);
    window.show();

    for (const auto& entry : LAYOUTS) {
        kb->update_layout(entry.name_text());
        const QSize natural = kb->keyboard_size();
        for (const int w : {500, 720, 1024, 1366, 1920, 2560}) {
            for (const int h : {120, 200, 260, 400}) {
                SCOPED_TRACE(entry.name_text().toStdString() + " " + std::to_string(w) + "x" + std::to_string(h));
                window.resize(w, h);
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                const qreal expected = std::min({1.0, qreal(w) / natural.width(), qreal(h) / natural.height()});
                ASSERT_TRUE(kb->keys_shown());
                EXPECT_NEAR(kb->scale(), expected, 0.01);
                // The keyboard never makes the window grow.
                EXPECT_EQ(window.size(), QSize(w, h));
                EXPECT_TRUE(window.rect().contains(kb->geometry()));
                const Canvas& c = *kb->canvas();
                EXPECT_TRUE(kb->rect().contains(c.geometry()));
                // Centred across, at the top.
                EXPECT_LE(std::abs(c.x() - (kb->width() - c.width()) / 2), 1);
                EXPECT_EQ(c.y(), 0);
                // No row partly drawn: every tile, scaled, lies inside the canvas
                // and thus inside the widget.
                for (int r = 0; r < 5; ++r)
                    for (int i = 0; i < kb->row_size(r); ++i) {
                        const QRectF tile = kb->key_at(r, i)->rect;
                        const QRectF shown(c.to_widget(tile.topLeft()), tile.size() * c.scale());
                        EXPECT_TRUE(QRectF(c.rect()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(shown))
                            << "row " << r << " key " << i;
                    }
            }
        }
    }
}

TEST_F(VirtualKeyboardTest, ClickOnAScaledKeyTypesItAndTheKeysHideWhenTooSmallToRead)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* kb = new VirtualKeyboard(&window, *app_);
    column->addWidget(kb);
    QStringList typed;
    kb->set_click_callback([&](const QString& ch) { typed << ch; });
    auto place = [&](int w, int h) {
        window.resize(w, h);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    window.show();
    place(500, 150);
    ASSERT_LT(kb->scale(), 0.7);
    // The middle of the "a" tile on screen, through the scale.
    const QRectF a = kb->key_items(QStringLiteral("a"))->rect;
    const QPoint at = kb->canvas()->to_widget(a.center()).toPoint();
    ASSERT_FALSE(a.contains(at));  // the natural place of "a" is elsewhere
    QTest::mouseClick(kb->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(typed, QStringList{QStringLiteral("a")});

    // Scaled below legibility, the keys hide, and come back with the room.
    place(300, 80);
    EXPECT_FALSE(kb->keys_shown());
    place(900, 300);
    EXPECT_TRUE(kb->keys_shown());
    EXPECT_EQ(kb->scale(), 1.0);
}

// A character typed with a modifier or a dead key outlines every key to
// press, each numbered in the order of pressing; the next character takes the
// outline and the numbers away.
TEST_F(VirtualKeyboardTest, NextKeyOutlinesModifierAndDeadKeyInOrder)
{
    struct Case {
        const char* layout;
        const char* ch;
        std::vector<std::pair<int, int>> keys;  // (row, index) in the order of pressing
    };
    const Case cases[] = {
        {"AZERTY", "ê", {{1, 11}, {1, 3}}},          // ^ then e
        {"AZERTY", "€", {{4, 4}, {1, 3}}},           // AltGr then e
        {"AZERTY", "Ê", {{1, 11}, {3, 12}, {1, 3}}},  // ^, the right Shift, e
        {"QWERTY-ES", "ñ", {{2, 10}}},               // a key of its own
        {"QWERTY-US-INTL", "ñ", {{4, 4}, {3, 6}}},   // AltGr then n
        {"QWERTZ", "ß", {{0, 11}}},                  // a key of its own
        {"QWERTZ", "€", {{4, 4}, {1, 3}}},           // AltGr then e
        {"QWERTZ", "è", {{3, 0}, {0, 12}, {1, 3}}},  // Shift and ´ (dead grave), then e
        {"QWERTY-US-INTL", "ß", {{4, 4}, {2, 2}}},   // AltGr then s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.ch);
        vkb_->update_layout(QString::fromUtf8(c.layout));
        vkb_->highlight_next(QString::fromUtf8(c.ch));
        const auto next = vkb_->next_keys();
        ASSERT_EQ(next.size(), qsizetype(c.keys.size()));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const auto expected = vkb_->key_at(c.keys[i].first, c.keys[i].second);
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(next[qsizetype(i)].tile, expected->tile) << "key " << i + 1;
            EXPECT_EQ(item(expected->tile).outline, colour("accent"));
            EXPECT_EQ(item(expected->tile).width, 2);
        }
        // One badge and one digit per key when there are several, none for one key.
        const auto steps = canvas().find_withtag(QStringLiteral("vkb_step"));
        if (c.keys.size() == 1) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        ASSERT_EQ(steps.size(), 2 * c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const CanvasItem& digit = item(steps[2 * i + 1]);
            EXPECT_EQ(digit.text, QString::number(i + 1));
            EXPECT_TRUE(next[qsizetype(i)].rect.contains(digit.coords[0]));
        }

        vkb_->highlight_next(QStringLiteral("a"));
        EXPECT_TRUE(canvas().find_withtag(QStringLiteral("vkb_step")).empty());
        for (const auto& k : next)
            EXPECT_EQ(item(k.tile).width, 1);
    }
    vkb_->highlight_next(QStringLiteral("€"));
    vkb_->reset_all();
    EXPECT_TRUE(vkb_->next_keys().isEmpty());
    EXPECT_TRUE(canvas().find_withtag(QStringLiteral("vkb_step")).empty());
    EXPECT_EQ(item(vkb_->key_at(4, 4)->tile).outline, REST_BORDER);
}

// The AltGr character stands small in the bottom right corner of its key;
// QWERTZ swaps z and y against QWERTY and gives ö ä ü ß keys of their own.
TEST_F(VirtualKeyboardTest, QwertzShowsItsOwnKeysAndTheAltGrLevel)
{
    vkb_->update_layout(QStringLiteral("QWERTZ"));
    EXPECT_EQ(item(vkb_->key_at(1, 6)->label).text, QStringLiteral("z"));
    EXPECT_EQ(item(vkb_->key_at(3, 2)->label).text, QStringLiteral("y"));
    for (const char* own : {"ö", "ä", "ü", "ß"})
        EXPECT_TRUE(vkb_->key_items(QString::fromUtf8(own)).has_value()) << own;
    const auto e = key("e");
    ASSERT_NE(e.altgr, 0);
    const CanvasItem& euro = item(e.altgr);
    EXPECT_EQ(euro.text, QStringLiteral("€"));
    EXPECT_LT(euro.font.pointSizeF(), item(e.label).font.pointSizeF());
    EXPECT_GT(euro.coords[0].x(), e.rect.center().x());
    EXPECT_GT(euro.coords[0].y(), e.rect.center().y());
    // Symbols are shown, as keycaps print them; the letters and arrows AltGr
    // gives on letter keys are not (still typable and outlined).
    for (const auto& [ch, altgr] : {std::pair{"q", "@"}, {"m", "µ"}, {"7", "{"}, {"ß", "\\"}}) {
        ASSERT_NE(key(ch).altgr, 0) << ch;
        EXPECT_EQ(item(key(ch).altgr).text, QString::fromUtf8(altgr)) << ch;
    }
    for (const char* ch : {"f", "z", "j"})
        EXPECT_EQ(key(ch).altgr, 0) << ch;
    vkb_->highlight_next(QStringLiteral("đ"));
    ASSERT_EQ(vkb_->next_keys().size(), 2);
    EXPECT_EQ(vkb_->next_keys()[1].tile, key("f").tile);
    EXPECT_EQ(canvas().find_withtag(QStringLiteral("vkb_mark")).size(), 2u);
}

// The words on the keys speak the interface language and shrink to fit their
// key; the layout table keeps its keys, so Shift still toggles the caps display.
TEST_F(VirtualKeyboardTest, KeyWordsAreTranslatedAndFitTheirKey)
{
    const QString previous = current_language();
    set_language(QStringLiteral("de"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    vkb_->update_layout(QStringLiteral("QWERTZ"));
    const auto shift = vkb_->key_at(3, 0).value();
    QStringList bottom;
    for (int i = 0; i < vkb_->row_size(4); ++i)
        bottom << item(vkb_->key_at(4, i)->label).text;
    const CanvasItem shift_label = item(shift.label);
    const QFont label_font = item(key("a").label).font;
    click(shift.rect);
    const bool caps = vkb_->caps_lock();
    const QString capital = label_of("a");
    set_language(previous, QStringLiteral(CLAVORA_BUILD_DIR "/locale"));

    EXPECT_EQ(shift_label.text, QStringLiteral("Umschalt"));
    EXPECT_EQ(bottom,
              (QStringList{QStringLiteral("Strg"), QString(), QStringLiteral("Alt"), QStringLiteral("  Leertaste  "),
                           QStringLiteral("Alt Gr"), QString(), QStringLiteral("Strg")}));
    EXPECT_LT(shift_label.font.pointSizeF(), label_font.pointSizeF());
    EXPECT_LE(QFontMetricsF(shift_label.font).horizontalAdvance(shift_label.text), shift.rect.width());
    EXPECT_TRUE(caps);
    EXPECT_EQ(capital, QStringLiteral("A"));
}
