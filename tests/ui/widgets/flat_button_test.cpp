/*
 * Drives a FlatButton with simulated mouse and keyboard input and checks when its command runs,
 * which colours it shows, how it is sized and which options it rejects. The pointer tests build a
 * Fixture, which shows a window, parks the pointer outside the button and counts command runs
 * apart from clicked signals; a test then moves the pointer in before it presses. Tests about
 * options alone use parentless buttons that are not shown. The focus and anchor tests lay out a
 * window of their own. All of them need a live QApplication, since they create widgets.
 */
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using clavora::FlatButton;

namespace {

// BG and FG have to match the button's own default colours: no test passes them as options, yet a
// fresh button is expected to show them. The two hover colours take effect only where a test
// passes them in.
const QColor BG("#16213e");
const QColor FG("#eaeaea");
const QColor HOVER_BG("#0f3460");
const QColor HOVER_FG("#22c55e");

// A shown window holding one button away from the window's edges, so that the
// pointer can really leave the button and come back.
struct Fixture {
    // The window owns the button through Qt's parent link, so the raw pointer below needs no
    // delete and dies with the fixture.
    QWidget window;
    FlatButton* button = nullptr;
    // Counted by the command itself, whereas clicks counts the signal. They can differ: a button
    // with an empty command still signals.
    int runs = 0;
    int clicks = 0;

    // The extra options are appended after the text and the command. The lambdas capture this, so
    // the fixture must stay at one address; its QWidget member already rules out copying.
    explicit Fixture(std::initializer_list<FlatButton::Option> extra = {})
    {
        window.resize(300, 200);
        std::vector<FlatButton::Option> options{
            {"text", "Lancer !"}, {"command", QVariant::fromValue(FlatButton::Command([this] { ++runs; }))}};
        options.insert(options.end(), extra.begin(), extra.end());
        button = new FlatButton(&window, options);
        // Covers x 50 to 169 and y 50 to 89, so inside() is (109, 69) while outside() at (10, 10)
        // is clear of it.
        button->setGeometry(50, 50, 120, 40);
        QObject::connect(button, &FlatButton::clicked, &window, [this] { ++clicks; });
        window.show();
        // The native window must exist before win() can return it. EXPECT is used because the
        // fatal ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(win(), QPoint(5, 5));  // start outside the button
    }

    // Events go through the window, as the platform delivers them (enter,
    // leave, the pointer grab during a press).
    QWindow* win() { return window.windowHandle(); }
    // Uses geometry(), which is in window coordinates, as win() expects. The centre of rect()
    // would be (59, 19), a point above the button.
    QPoint inside() const { return button->geometry().center(); }
    QPoint outside() const { return QPoint(10, 10); }
    // Samples near the corner, where the tests expect plain background and no text. It checks what
    // is really painted, unlike shown_bg().
    QColor pixel_at_corner() { return button->grab().toImage().pixelColor(2, 2); }
};

}  // namespace

TEST(FlatButton, PressAndReleaseInsideRunsTheCommandOnce)
{
    Fixture f;
    QTest::mouseMove(f.win(), f.inside());
    QTest::mousePress(f.win(), Qt::LeftButton, {}, f.inside());
    EXPECT_EQ(f.runs, 0) << "the command runs on the release, not the press";
    QTest::mouseRelease(f.win(), Qt::LeftButton, {}, f.inside());
    EXPECT_EQ(f.runs, 1);
    EXPECT_EQ(f.clicks, 1);
}

TEST(FlatButton, OnlyAnUninterruptedLeftPressAndReleaseIsAClick)
{
    {
        // Each case has its own scope, so its Fixture starts with zero counts and the previous
        // window is gone. The trace names the case when a check fails.
        SCOPED_TRACE("press, leave, come back, release");
        Fixture f;
        QTest::mouseMove(f.win(), f.inside());
        QTest::mousePress(f.win(), Qt::LeftButton, {}, f.inside());
        QTest::mouseMove(f.win(), f.outside());
        // Being back inside at the release is not enough: leaving has already cancelled the press.
        QTest::mouseMove(f.win(), f.inside());
        QTest::mouseRelease(f.win(), Qt::LeftButton, {}, f.inside());
        EXPECT_EQ(f.runs, 0);
        EXPECT_EQ(f.clicks, 0);
        // The next proper click works again.
        QTest::mouseClick(f.win(), Qt::LeftButton, {}, f.inside());
        EXPECT_EQ(f.runs, 1);
    }
    {
        SCOPED_TRACE("release outside");
        Fixture f;
        QTest::mouseMove(f.win(), f.inside());
        QTest::mousePress(f.win(), Qt::LeftButton, {}, f.inside());
        // The button holds the pointer grab since the press, so it still receives this release and
        // has to judge the position itself.
        QTest::mouseRelease(f.win(), Qt::LeftButton, {}, f.outside());
        EXPECT_EQ(f.runs, 0);
    }
    {
        SCOPED_TRACE("right button");
        Fixture f;
        QTest::mouseMove(f.win(), f.inside());
        QTest::mouseClick(f.win(), Qt::RightButton, {}, f.inside());
        EXPECT_EQ(f.runs, 0);
    }
    {
        SCOPED_TRACE("release without a press");
        Fixture f;
        QTest::mouseMove(f.win(), f.inside());
        QTest::mouseRelease(f.win(), Qt::LeftButton, {}, f.inside());
        EXPECT_EQ(f.runs, 0);
    }
}

TEST(FlatButton, HoverShowsHoverColoursAndLeavingRestoresTheNormalOnes)
{
    // One hover colour is given as a name and the other as a QColor, so both forms must be
    // accepted.
    Fixture f({{"activebackground", HOVER_BG.name()}, {"activeforeground", HOVER_FG}});
    EXPECT_EQ(f.button->shown_bg(), BG);
    QTest::mouseMove(f.win(), f.inside());
    EXPECT_EQ(f.button->shown_bg(), HOVER_BG);
    EXPECT_EQ(f.button->shown_fg(), HOVER_FG);
    EXPECT_EQ(f.pixel_at_corner(), HOVER_BG) << "the hover colour is painted";
    QTest::mouseMove(f.win(), f.outside());
    EXPECT_EQ(f.button->shown_bg(), BG);
    EXPECT_EQ(f.button->shown_fg(), FG);
    EXPECT_EQ(f.button->cget(QStringLiteral("bg")).value<QColor>(), BG) << "hovering never changes the normal colour";
}

TEST(FlatButton, WithoutHoverColoursHoveringChangesNothing)
{
    Fixture f;
    QTest::mouseMove(f.win(), f.inside());
    // Proves the pointer did arrive; otherwise the colour checks below would pass without any
    // hover.
    EXPECT_TRUE(f.button->hovered());
    EXPECT_EQ(f.button->shown_bg(), BG);
    EXPECT_EQ(f.button->shown_fg(), FG);
}

TEST(FlatButton, NewNormalColourShowsAtOnceWhileHoveredAndStaysAfterLeaving)
{
    Fixture f({{"activebackground", HOVER_BG}});
    const QColor marked("#22c55e");
    QTest::mouseMove(f.win(), f.inside());
    ASSERT_EQ(f.button->shown_bg(), HOVER_BG);
    // A new bg replaces the hover colour at once, even under the pointer. The hover colour comes
    // back only after the pointer leaves and enters again.
    f.button->config({{"bg", marked.name()}});
    EXPECT_EQ(f.button->shown_bg(), marked);
    EXPECT_EQ(f.pixel_at_corner(), marked);
    QTest::mouseMove(f.win(), f.outside());
    EXPECT_EQ(f.button->shown_bg(), marked);
    QTest::mouseMove(f.win(), f.inside());
    EXPECT_EQ(f.button->shown_bg(), HOVER_BG) << "the hover colour is kept";
}

TEST(FlatButton, BgWinsOverBackgroundAndFgOverForeground)
{
    Fixture f;
    f.button->config({{"background", "#111111"}, {"bg", "#222222"}, {"foreground", "#333333"}, {"fg", "#444444"}});
    EXPECT_EQ(f.button->cget(QStringLiteral("bg")).value<QColor>(), QColor(QStringLiteral("#222222")));
    EXPECT_EQ(f.button->cget(QStringLiteral("fg")).value<QColor>(), QColor(QStringLiteral("#444444")));
    // Given alone, the long name sets the same colour as bg.
    f.button->configure({{"background", "#555555"}});
    EXPECT_EQ(f.button->shown_bg(), QColor("#555555"));
}

TEST(FlatButton, BorderOptionsAreIgnored)
{
    FlatButton plain(nullptr, {{"text", "Stop"}});
    // If bd or borderwidth were used, the size hint would grow beyond that of the plain button.
    FlatButton bordered(nullptr, {{"text", "Stop"}, {"relief", "raised"}, {"bd", 5}, {"borderwidth", 7}});
    EXPECT_EQ(bordered.sizeHint(), plain.sizeHint());
    bordered.config({{"relief", "sunken"}, {"bd", 3}});
    EXPECT_EQ(bordered.sizeHint(), plain.sizeHint());
    EXPECT_EQ(bordered.shown_bg(), plain.shown_bg());
}

TEST(FlatButton, UnknownOptionOrBadValueIsRejectedAndChangesNothing)
{
    FlatButton b(nullptr, {{"text", "A"}});
    // The valid bg comes before the unknown name, so the later check that bg is still BG shows
    // that a rejected call applies none of its options.
    EXPECT_THROW(b.config({{"bg", "#ff0000"}, {"bogus", 1}}), std::invalid_argument);
    EXPECT_THROW(b.config({{"bg", "not-a-colour"}}), std::invalid_argument);
    EXPECT_THROW(b.config({{"anchor", "middle"}}), std::invalid_argument);
    EXPECT_EQ(b.cget(QStringLiteral("bg")).value<QColor>(), BG);
    EXPECT_THROW(FlatButton(nullptr, {{"colour", "#fff"}}), std::invalid_argument);
    EXPECT_THROW(b.cget(QStringLiteral("bogus")), std::invalid_argument);
}

TEST(FlatButton, TabReachesItAClickLeavesTheFocusAlone)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* entry = new QLineEdit(&window);
    int runs = 0;
    auto* button = new FlatButton(&window, QStringLiteral("OK"), [&runs] { ++runs; });
    layout->addWidget(entry);
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A widget only has the keyboard focus while its window is active, so this comes before
    // setFocus().
    QApplication::setActiveWindow(&window);
    entry->setFocus();
    // Sent straight to the button, hence the centre of rect() in the button's own coordinates.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(entry->hasFocus()) << "clicking the button leaves the focus where it was";
    QTest::keyClick(entry, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus()) << "Tab reaches the button";
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    // One run from the mouse click plus one for each of the three keys.
    EXPECT_EQ(runs, 4) << "Space, Return and Enter run it";
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(runs, 4) << "other keys and chords do not";
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(entry->hasFocus()) << "Shift+Tab goes back";
}

TEST(FlatButton, LeftAnchorKeepsTheTextAtPadxFromTheLeftEdge)
{
    QWidget window;
    window.resize(400, 60);
    auto* b = new FlatButton(&window, {{"text", "  🏠  Accueil"},
                                       {"anchor", "w"},
                                       {"padx", 15},
                                       {"pady", 10},
                                       {"bg", "#000000"},
                                       {"fg", "#ffffff"},
                                       {"font", "DejaVu Sans 12"}});
    b->setGeometry(0, 0, 400, b->sizeHint().height());  // stretched to the full width
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage img = b->grab().toImage();
    // Scans column by column from the left for the first pixel that is not background. The break
    // leaves only the inner loop; the outer one stops on its own condition. If nothing is painted
    // the value stays -1 and the first check below fails.
    int first_ink = -1;
    for (int x = 0; x < img.width() && first_ink < 0; ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) != QColor(Qt::black)) {
                first_ink = x;
                break;
            }
    // Two leading spaces, then the emoji: the ink starts a little after padx and far left of centre.
    EXPECT_GE(first_ink, 15);
    EXPECT_LT(first_ink, 60);
    // The text height plus the pady of 10 above and below.
    EXPECT_EQ(b->sizeHint().height(), QFontMetrics(b->font()).size(0, b->text()).height() + 20);
}

TEST(FlatButton, CommandCanBeReplacedAndMayReplaceItself)
{
    Fixture f;
    int second = 0;
    // The first click adds 1 and installs the second command, the next click adds 10, giving 11.
    // The closure is replaced while its own body is still running, so the button must cope with
    // that.
    f.button->set_command([&] {
        ++second;
        f.button->set_command([&] { second += 10; });  // replaced while running
    });
    QTest::mouseMove(f.win(), f.inside());
    QTest::mouseClick(f.win(), Qt::LeftButton, {}, f.inside());
    QTest::mouseClick(f.win(), Qt::LeftButton, {}, f.inside());
    EXPECT_EQ(second, 11);
    EXPECT_EQ(f.runs, 0);
    f.button->config({{"command", QVariant()}});  // an empty command: a click does nothing but signal
    QTest::mouseClick(f.win(), Qt::LeftButton, {}, f.inside());
    EXPECT_EQ(second, 11);
    // Two clicks with a command and one without: each of them signals.
    EXPECT_EQ(f.clicks, 3);
}
