// The toolbar and the check boxes: what each button does on the page (font
// size, paste, full screen, Cascade, the statistics and keyboard toggles) and,
// on its own, how it labels its buttons in a narrow place.

#include "ui/practice/practice_toolbar.h"

#include "ui/widgets/palette.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

#include "ui/practice/practice_fixture.h"

using namespace clavora;
using namespace clavora::testing;

// Below the width of every word, the buttons show their icons only (the words
// in their tooltips) and the check boxes stack; the full-screen button keeps
// its state's icon and words either way.
TEST(PracticeToolbar, ANarrowPlaceShowsIconsOnlyAndStacksTheCheckBoxes)
{
    const Palette palette;
    QWidget host;
    // The last two arguments ask for a paste button and set the size shown in the font field. The
    // host owns this heap object and deletes it at the end of the test.
    auto* toolbar = new PracticeToolbar(&host, palette, QStringLiteral("DejaVu Sans"), true, 14);
    // The two flags are the starting states of the check boxes, keyboard then spaces. They differ
    // here so that swapping them would fail the next two checks.
    QWidget* options = toolbar->create_options(&host, true, false);
    EXPECT_TRUE(toolbar->keyboard_check()->isChecked());
    EXPECT_FALSE(toolbar->spaces_check()->isChecked());
    // The cast gives access to direction(), which plain QLayout lacks. It is unchecked, so the
    // options widget must keep a QBoxLayout.
    auto* row = static_cast<QBoxLayout*>(options->layout());

    struct Case {
        int width;
        bool fullscreen;
        const char* restart;
        const char* fullscreen_text;
        const char* fullscreen_tip;
        QBoxLayout::Direction checks;
    };
    // The order matters because one toolbar goes through all four cases: narrowing, switching the
    // mode while narrow, then widening again. The last case proves that the words come back and
    // that the tooltip set while narrow is cleared.
    const Case cases[] = {
        {5000, false, "↺  Recommencer", "⛶  Plein écran", "", QBoxLayout::LeftToRight},
        {200, false, "↺", "⛶", "Plein écran", QBoxLayout::TopToBottom},
        {200, true, "↺", "✕", "Quitter plein écran", QBoxLayout::TopToBottom},
        {5000, true, "↺  Recommencer", "✕  Quitter plein écran", "", QBoxLayout::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The width is set before the mode. In the third case the width stays at 200 and only the
        // mode changes, so set_fullscreen has to pick the narrow label "✕" by itself.
        toolbar->fit_width(c.width);
        toolbar->set_fullscreen(c.fullscreen);
        // Only 200 and 5000 occur in the table, so comparing with 200 is enough to tell the narrow
        // cases.
        EXPECT_EQ(toolbar->compact(), c.width == 200);
        EXPECT_EQ(toolbar->restart_button()->text(), QString::fromUtf8(c.restart));
        EXPECT_EQ(toolbar->fullscreen_button()->text(), QString::fromUtf8(c.fullscreen_text));
        EXPECT_EQ(toolbar->fullscreen_button()->toolTip(), QString::fromUtf8(c.fullscreen_tip));
        EXPECT_EQ(row->direction(), c.checks);
    }
}

// The duration and error selectors: their titles become icons, then they take
// a row of their own as the place narrows; at no width is a selector cut or
// outside the toolbar.
TEST(PracticeToolbar, SelectorsGiveWayWithoutBeingCut)
{
    const Palette palette;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Without margins the toolbar is as wide as the host, so the width passed to fit_width below
    // is the width it really gets.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new PracticeToolbar(&host, palette, QStringLiteral("DejaVu Sans"), true, 14);
    layout->addWidget(toolbar);
    // The stretch takes the spare height, which keeps the toolbar at the top at its own height.
    layout->addStretch(1);
    host.show();
    QLabel* duration_title = nullptr;
    // The title is looked up by its tooltip because its text is what changes during the sweep. The
    // pointer is taken once and stays valid as the toolbar narrows.
    for (QLabel* label : toolbar->findChildren<QLabel*>())
        if (label->toolTip() == QStringLiteral("Durée :"))
            duration_title = label;
    // An assertion, not an expectation, since the loop below dereferences the label.
    ASSERT_NE(duration_title, nullptr);

    bool saw_icon_title = false;
    bool saw_second_row = false;
    // The sweep takes 47 widths, from 2400 down to 560 in steps of 40, both ends included. The
    // selectors are checked at each one, so a cut at an in-between width is caught too.
    for (int width = 2400; width >= 560; width -= 40) {
        SCOPED_TRACE(width);
        host.resize(width, 300);
        toolbar->fit_width(width);
        // Layout changes are applied through posted events. Without this call the positions read
        // below could still belong to the previous width.
        QApplication::processEvents();
        const int first_row_y = toolbar->restart_button()->geometry().center().y();
        for (QComboBox* combo : {toolbar->duration_combo(), toolbar->error_policy_combo()}) {
            // A widget's own position is relative to its direct parent. Mapping to the toolbar
            // gives coordinates that can be compared with its width and with the restart button,
            // even if the selector sits in an inner container.
            const QRect r(combo->mapTo(toolbar, QPoint(0, 0)), combo->size());
            // The size hint is the width the combo box needs for its contents, so anything
            // narrower would count as cut.
            EXPECT_GE(r.width(), combo->sizeHint().width());
            EXPECT_LE(r.right(), toolbar->width());
            // The ten pixels of slack keep a small difference in vertical alignment within one row
            // from passing for a second row. The flag stays set once any width has moved a
            // selector down.
            saw_second_row = saw_second_row || r.center().y() > first_row_y + 10;
        }
        saw_icon_title = saw_icon_title || duration_title->text() == QStringLiteral("⏱");
        // Only the widest step has a fixed expectation. Where the titles and rows change depends
        // on font measurements, so the other steps just record that it happened.
        if (width == 2400) {
            EXPECT_EQ(duration_title->text(), QStringLiteral("Durée :"));
            EXPECT_FALSE(toolbar->compact());
        }
    }
    // These two checks prove that the sweep really reached both narrow arrangements; without them
    // the loop could pass on a toolbar that never adapts.
    EXPECT_TRUE(saw_icon_title);
    EXPECT_TRUE(saw_second_row);
}

TEST(PracticeToolbar, TheLessonsPageHasNoPasteButton)
{
    const Palette palette;
    QWidget host;
    // Both toolbars live on the stack with a parent. They are declared after the host so that they
    // are destroyed first and leave its child list; in the other order the host would try to
    // delete them.
    const PracticeToolbar with(&host, palette, QStringLiteral("DejaVu Sans"), true, 14);
    const PracticeToolbar without(&host, palette, QStringLiteral("DejaVu Sans"), false, 22);
    EXPECT_NE(with.paste_button(), nullptr);
    EXPECT_EQ(without.paste_button(), nullptr);
    EXPECT_EQ(without.font_size_field()->text(), QStringLiteral("22"));
}

// ---------------------------------------------------------------------------
// Through the page

TEST_F(PracticeTest, FontSizeButtonsStepByTwoWithinTenAndForty)
{
    struct Case {
        int stored;
        bool increase;
        std::vector<int> sizes;  // after each of three clicks
    };
    // The rows cover both bounds and the parity of the size. From 12 a click gives 10 and further
    // clicks change nothing; from 11 the step would reach 9 and is held at 10; from 15 the sizes
    // stay odd: 17, 19, 21.
    const Case cases[] = {
        {12, false, {10, 10, 10}},
        {38, true, {40, 40, 40}},
        {15, true, {17, 19, 21}},
        {11, false, {10, 10, 10}},
    };
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    for (const Case& c : cases) {
        // One page serves all the cases, so each starting size goes through the settings and
        // apply_exercise_config reloads it. Otherwise a case would start from where the previous
        // one ended.
        app_->config().set("exercise_font_size", c.stored);
        f.apply_exercise_config();
        EXPECT_EQ(f.toolbar()->font_size_field()->text(), QString::number(c.stored));
        for (int expected : c.sizes) {
            QTest::mouseClick(c.increase ? f.toolbar()->font_plus_button() : f.toolbar()->font_minus_button(), Qt::LeftButton);
            EXPECT_EQ(f.exercise_font_size(), expected);
            // The fallback of 0 is no expected size, so a click that fails to store its result
            // cannot pass.
            EXPECT_EQ(app_->config().get_int("exercise_font_size", 0), expected);
            EXPECT_EQ(f.toolbar()->font_size_field()->text(), QString::number(expected));
            // The font of the first drawn character shows that the size reached the text itself,
            // not only the setting and the field.
            EXPECT_EQ(char_item(0).font.pointSize(), expected);
        }
    }
}

TEST_F(PracticeTest, AnUnusableStoredSizeIsBroughtWithinTenAndForty)
{
    // A hand-edited settings file or a typed value in the appearance dialog:
    // a size of 0 would give lines of no height.
    const std::pair<int, int> cases[] = {{0, 10}, {-6, 10}, {100000, 40}};
    for (const auto& [stored, used] : cases) {
        // Stored before the page is made, so this part tests the size read at construction; the
        // part further down tests the one applied to a living page.
        app_->config().set("exercise_font_size", stored);
        PracticeFrame& f = make(QStringLiteral("lesson"));
        f.set_text(QStringLiteral("un deux trois"));
        EXPECT_EQ(f.exercise_font_size(), used) << stored;
        EXPECT_EQ(f.toolbar()->font_size_field()->text(), QString::number(used));
        EXPECT_EQ(char_item(0).font.pointSize(), used);
        // Typing the first letter and finding it in the "correct" colour shows that the text view
        // still draws and follows the keys at the corrected size.
        press(QStringLiteral("u"), Qt::Key_U);
        f.redraw();
        EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("correct")));
        // Applied from the dialog: the same bounds.
        app_->config().set("exercise_font_size", stored);
        f.apply_exercise_config();
        EXPECT_EQ(f.exercise_font_size(), used);
        EXPECT_NE(f.text_view()->text_item_at(1), 0);
        // The page goes away so that the next round builds one from its own stored size. The
        // reference f is dangling from here on.
        delete frame_;
    }
}

TEST_F(PracticeTest, PastingABlankClipboardShowsTheBoxAndKeepsTheExercise)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("ab"));
    // One typed letter puts the position at 1, which lets the checks below tell an untouched
    // exercise from one that was reset to 0.
    type("a");
    ASSERT_NE(f.toolbar()->paste_button(), nullptr);

    QGuiApplication::clipboard()->setText(QStringLiteral("  \r\n \n\t "));
    // Each question comes back as "title|text". value(0) gives an empty string when nothing was
    // asked, so a missing box fails the comparison instead of reading past the list.
    EXPECT_EQ(asked_during([&] { QTest::mouseClick(f.toolbar()->paste_button(), Qt::LeftButton); }, {ok()}).value(0),
              QStringLiteral("Presse-papiers vide|Le presse-papiers ne contient pas de texte."));
    EXPECT_EQ(f.exercise().current_pos(), 1u);
    EXPECT_EQ(f.exercise().text(), std::u32string(U"ab"));

    // The clipboard takes ownership of the object. Holding no text format at all is a different
    // case from blank text, and it has its own message.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);  // nothing readable as text
    EXPECT_EQ(asked_during([&] { QTest::mouseClick(f.toolbar()->paste_button(), Qt::LeftButton); }, {ok()}).value(0),
              QStringLiteral("Presse-papiers|Impossible de lire le presse-papiers."));
    EXPECT_EQ(f.exercise().current_pos(), 1u);

    // The text mixes the line endings \r\n, \r and \n with outer spaces. Each inner break becomes
    // one space and the ends are trimmed, giving "Un deux trois".
    QGuiApplication::clipboard()->setText(QStringLiteral("\r\n  Un\r\ndeux\rtrois  \n"));
    EXPECT_EQ(asked_during([&] { QTest::mouseClick(f.toolbar()->paste_button(), Qt::LeftButton); }, {}).value(0), QString());
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Texte collé"));
    EXPECT_EQ(f.exercise().text(), std::u32string(U"Un deux trois"));
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);

    // "Recommencer" restarts the pasted text.
    type("Un");
    QTest::mouseClick(f.toolbar()->restart_button(), Qt::LeftButton);
    EXPECT_EQ(f.exercise().text(), std::u32string(U"Un deux trois"));
    EXPECT_EQ(f.exercise().current_pos(), 0u);
}

TEST_F(PracticeTest, FullScreenButtonFollowsTheMainWindowFlag)
{
    host_->resize(1700, 900);  // room for the buttons' words beside the selectors
    PracticeFrame& f = make(QStringLiteral("free"));
    QTest::mouseClick(f.toolbar()->fullscreen_button(), Qt::LeftButton);
    EXPECT_TRUE(app_->fullscreen());
    EXPECT_EQ(f.toolbar()->fullscreen_button()->text(), QStringLiteral("✕  Quitter plein écran"));
    // The colour is checked as well as the words, since the button also takes the accent
    // background while full screen is on.
    EXPECT_EQ(f.toolbar()->fullscreen_button()->cget(QStringLiteral("bg")).value<QColor>(), app_->colors()["accent"]);
    QTest::mouseClick(f.toolbar()->fullscreen_button(), Qt::LeftButton);
    EXPECT_FALSE(app_->fullscreen());
    EXPECT_EQ(f.toolbar()->fullscreen_button()->text(), QStringLiteral("⛶  Plein écran"));
}

TEST_F(PracticeTest, CascadeButtonShowsTheCascadePage)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    QTest::mouseClick(f.toolbar()->cascade_button(), Qt::LeftButton);
    EXPECT_EQ(app_->current_page(), QStringLiteral("cascade"));
}

TEST_F(PracticeTest, KeyboardToggleIsStored)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    EXPECT_TRUE(f.keyboard_area()->keyboard_container()->isVisible());
    // setChecked emits toggled but not clicked, so the page has to react to the change of state
    // for this to work.
    f.toolbar()->keyboard_check()->setChecked(false);
    EXPECT_FALSE(f.keyboard_area()->keyboard_container()->isVisible());
    // The fallback is true, so the check fails if the choice was never written.
    EXPECT_FALSE(app_->config().get_bool("show_vkb", true));

    // A new page starts from the stored choice.
    delete frame_;
    PracticeFrame& g = make(QStringLiteral("lesson"));
    EXPECT_FALSE(g.toolbar()->keyboard_check()->isChecked());
    EXPECT_FALSE(g.keyboard_area()->keyboard_container()->isVisible());
}

TEST_F(PracticeTest, StatisticsToggleHidesAndRestoresTheMetricBarInPlace)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    auto* layout = static_cast<QVBoxLayout*>(f.layout());
    // Remembered before any click, to compare with the bar's place after it has been hidden and
    // shown again.
    const int bar_index = layout->indexOf(f.metrics_bar());
    EXPECT_EQ(bar_index, layout->indexOf(f.stats_toggle_bar()) + 1);

    QTest::mouseClick(f.stats_toggle_bar()->button(), Qt::LeftButton);
    EXPECT_FALSE(f.metrics_bar()->isVisible());
    EXPECT_EQ(f.stats_toggle_bar()->button()->text(), QStringLiteral("▶  Statistiques"));
    QTest::mouseClick(f.stats_toggle_bar()->button(), Qt::LeftButton);
    EXPECT_TRUE(f.metrics_bar()->isVisible());
    EXPECT_EQ(f.stats_toggle_bar()->button()->text(), QStringLiteral("▼  Statistiques"));
    // Showing the bar again by adding it to the end of the layout would make it visible but change
    // this index.
    EXPECT_EQ(layout->indexOf(f.metrics_bar()), bar_index);
    EXPECT_LT(f.stats_toggle_bar()->geometry().bottom(), f.metrics_bar()->geometry().top());
}
