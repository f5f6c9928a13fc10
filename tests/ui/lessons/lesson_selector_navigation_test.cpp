// The lessons page and the pages it leads to: Cascade with the selected
// lesson, full screen with and without the lesson list, Escape.
#include "lesson_selector_test_support.h"

#include "core/cascade/word_pool.h"
#include "core/config.h"
#include "ui/practice/practice_toolbar.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"

namespace clavora {
namespace {

namespace {

// The full-screen button in its "off" state, with its words on it or, where
// the toolbar shows icons only, in its tooltip.
bool shows_fullscreen_off(const clavora::PracticeToolbar* toolbar)
{
    const auto* button = toolbar->fullscreen_button();
    return button->text() == QStringLiteral("⛶  Plein écran")
           || (button->text() == QStringLiteral("⛶") && button->toolTip() == QStringLiteral("Plein écran"));
}

}  // namespace

TEST_F(LessonSelectorTest, CascadeButtonHandsOverTheSelectedLesson)
{
    page_->listbox()->setCurrentRow(6);
    click(page_->cascade_button());
    EXPECT_EQ(app_->current_page(), QStringLiteral("cascade"));
    auto* cascade = app_->page<CascadeGame>(QStringLiteral("cascade"));
    ASSERT_NE(cascade, nullptr);
    ASSERT_TRUE(cascade->lesson().has_value());
    EXPECT_EQ(cascade->lesson()->filename, page_->lessons[6].filename);
}

// The Cascade button goes through the main window's open_cascade(): the page
// holds the selected lesson, opening it again without a lesson keeps it, and
// the game then falls that lesson's words.
TEST_F(LessonSelectorTest, OpenCascadeFromThisPagePlaysTheSelectedLessonsWords)
{
    page_->listbox()->setCurrentRow(3);
    const Lesson chosen = page_->lessons[3];
    auto* cascade = app_->page<CascadeGame>(QStringLiteral("cascade"));
    ASSERT_NE(cascade, nullptr);
    cascade->set_manual_time(true);
    click(page_->cascade_button());
    ASSERT_EQ(app_->current_page(), QStringLiteral("cascade"));
    ASSERT_FALSE(cascade->isHidden());
    ASSERT_TRUE(cascade->lesson().has_value());
    EXPECT_EQ(cascade->lesson()->filename, chosen.filename);

    app_->show_page(QStringLiteral("lessons"));
    app_->open_cascade(nullptr);
    EXPECT_EQ(app_->current_page(), QStringLiteral("cascade"));
    ASSERT_TRUE(cascade->lesson().has_value());
    EXPECT_EQ(cascade->lesson()->filename, chosen.filename);

    click(cascade->findChild<FlatButton*>(QStringLiteral("cascade_start")));
    const QStringList words = pool_words(chosen.text);
    const QStringList first_lesson = pool_words(page_->lessons[0].text);
    ASSERT_FALSE(cascade->state().pool().isEmpty());
    bool beyond_first_lesson = false;
    for (const QString& word : cascade->state().pool()) {
        EXPECT_TRUE(words.contains(word)) << word.toStdString();
        beyond_first_lesson = beyond_first_lesson || !first_lesson.contains(word);
    }
    EXPECT_TRUE(beyond_first_lesson);  // not the game's default lesson
}

// practice_frames() holds the frames built so far, the lessons page's first;
// refresh_exercise_appearance() gives each the stored exercise colours.
TEST_F(LessonSelectorTest, ExerciseAppearanceReachesTheLessonsAndFreePracticeFrames)
{
    EXPECT_EQ(app_->practice_frames(), QList<PracticeFrame*>{page_->practice()});
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_NE(free, nullptr);
    ASSERT_EQ(app_->practice_frames(), (QList<PracticeFrame*>{page_->practice(), free}));

    const QColor bg(QStringLiteral("#204060"));
    app_->settings().set_exercise_bg(bg.name());
    for (PracticeFrame* frame : app_->practice_frames())
        ASSERT_NE(frame->text_view()->canvas()->background(), bg);
    app_->refresh_exercise_appearance();
    for (PracticeFrame* frame : app_->practice_frames()) {
        EXPECT_EQ(frame->exercise_color(QStringLiteral("bg")), bg);
        EXPECT_EQ(frame->text_view()->canvas()->background(), bg);
    }
}

TEST_F(LessonSelectorTest, FullScreenOnThisPageHidesAndRestoresTheList)
{
    ASSERT_TRUE(page_->panel_shown());
    EXPECT_EQ(page_->paned()->sizes().value(0), LessonSelector::LEFT_PANE_WIDTH);
    // The practice frame's own full-screen button.
    click(page_->practice()->toolbar()->fullscreen_button());
    EXPECT_TRUE(app_->fullscreen());
    EXPECT_FALSE(app_->sidebar()->isVisibleTo(app_.get()));
    EXPECT_FALSE(page_->panel_shown());
    EXPECT_EQ(page_->paned()->count(), 1);
    EXPECT_EQ(page_->paned()->widget(0)->findChild<PracticeFrame*>(), page_->practice());

    click(page_->practice()->toolbar()->fullscreen_button());
    EXPECT_FALSE(app_->fullscreen());
    ASSERT_TRUE(page_->panel_shown());
    EXPECT_EQ(page_->paned()->count(), 2);
    EXPECT_EQ(page_->paned()->widget(0)->findChild<QListWidget*>(), page_->listbox());
    EXPECT_TRUE(page_->listbox()->isVisibleTo(page_));
    EXPECT_EQ(page_->paned()->widget(0)->minimumWidth(), LessonSelector::LEFT_PANE_MIN_WIDTH);
    EXPECT_EQ(page_->paned()->sizes().value(0), LessonSelector::LEFT_PANE_WIDTH);
}

TEST_F(LessonSelectorTest, RequestsFindingTheListInTheAskedStateChangeNothing)
{
    page_->toggle_panel(false);
    EXPECT_EQ(page_->paned()->count(), 2);
    EXPECT_EQ(page_->paned()->widget(0)->findChild<QListWidget*>(), page_->listbox());
    page_->toggle_panel(true);
    page_->toggle_panel(true);
    EXPECT_EQ(page_->paned()->count(), 1);
    EXPECT_EQ(page_->paned()->widget(0)->findChild<PracticeFrame*>(), page_->practice());
    page_->toggle_panel(false);
    EXPECT_EQ(page_->paned()->count(), 2);
}

TEST_F(LessonSelectorTest, GoingToAPageWithoutFullScreenLeavesItAndBringsTheListBack)
{
    // The result panel's "Voir les stats" in full screen.
    use_manual_clock();
    click(page_->start_button());
    click(page_->practice()->toolbar()->fullscreen_button());
    type_text(typed_form(page_->lessons[0]), 0.05);
    FlatButton* stats = nullptr;
    for (FlatButton* b : page_->practice()->result_panel()->findChildren<FlatButton*>())
        if (b->text().endsWith(QStringLiteral("Voir les stats")))
            stats = b;
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(app_->fullscreen());
    click(stats);
    EXPECT_EQ(app_->current_page(), QStringLiteral("stats"));
    EXPECT_FALSE(app_->fullscreen());
    EXPECT_TRUE(app_->sidebar()->isVisibleTo(app_.get()));

    app_->show_page(QStringLiteral("lessons"));
    click(page_->practice()->toolbar()->fullscreen_button());  // on: list hidden
    ASSERT_FALSE(page_->panel_shown());
    // The result panel's "Voir les stats" leads to a page with no full-screen
    // button of its own: full screen ends on the way.
    for (const char* key : {"stats", "home"}) {
        SCOPED_TRACE(key);
        app_->show_page(QStringLiteral("lessons"));
        if (!app_->fullscreen())
            click(page_->practice()->toolbar()->fullscreen_button());
        ASSERT_TRUE(app_->fullscreen());
        app_->show_page(QString::fromLatin1(key));
        EXPECT_FALSE(app_->fullscreen());
        EXPECT_TRUE(app_->sidebar()->isVisibleTo(app_.get()));
        EXPECT_TRUE(page_->panel_shown());
    }
    // Back on the lessons page the button reads "Plein écran" again.
    app_->show_page(QStringLiteral("lessons"));
    EXPECT_TRUE(shows_fullscreen_off(page_->practice()->toolbar()));
    // The Cascade page has a full-screen button of its own: full screen stays.
    click(page_->practice()->toolbar()->fullscreen_button());
    ASSERT_TRUE(app_->fullscreen());
    app_->show_page(QStringLiteral("cascade"));
    EXPECT_TRUE(app_->fullscreen());
    EXPECT_FALSE(app_->sidebar()->isVisibleTo(app_.get()));
}

TEST_F(LessonSelectorTest, EscapeLeavesFullScreenAndIsNeverTyped)
{
    use_manual_clock();
    QApplication::setActiveWindow(app_.get());
    page_->listbox()->setCurrentRow(0);
    click(page_->start_button());
    click(page_->practice()->toolbar()->fullscreen_button());
    ASSERT_TRUE(app_->fullscreen());
    page_->practice()->input_entry()->setFocus();
    QTest::keyClick(page_->practice()->input_entry(), Qt::Key_Escape);
    EXPECT_FALSE(app_->fullscreen());
    EXPECT_TRUE(app_->sidebar()->isVisibleTo(app_.get()));
    EXPECT_TRUE(page_->panel_shown());
    EXPECT_TRUE(shows_fullscreen_off(page_->practice()->toolbar()));
    EXPECT_EQ(page_->practice()->exercise().total_keystrokes(), 0);
    // Out of full screen, Escape changes nothing either.
    QTest::keyClick(page_->practice()->input_entry(), Qt::Key_Escape);
    EXPECT_FALSE(app_->fullscreen());
    EXPECT_EQ(page_->practice()->exercise().total_keystrokes(), 0);
}

TEST_F(LessonSelectorTest, CascadeWithoutALessonTakesTheInterfaceLanguageCourse)
{
    app_.reset();
    qputenv("LANGUAGE", "de");
    start_app();
    qputenv("LANGUAGE", "fr");

    auto* cascade = app_->page<CascadeGame>(QStringLiteral("cascade"));
    ASSERT_NE(cascade, nullptr);
    cascade->set_manual_time(true);
    app_->show_page(QStringLiteral("cascade"));
    auto* start = cascade->findChild<FlatButton*>(QStringLiteral("cascade_start"));
    ASSERT_NE(start, nullptr);
    click(start);
    const QStringList german =
        Lesson::from_content(QStringLiteral("/x/de.txt"), QString::fromUtf8(COURSE_DE[0].content))
            .text.split(QRegularExpression(QStringLiteral("\\s+")));
    ASSERT_FALSE(cascade->state().pool().isEmpty());
    for (const QString& word : cascade->state().pool())
        EXPECT_TRUE(german.contains(word)) << word.toStdString();
    EXPECT_TRUE(cascade->state().pool().contains(QStringLiteral("fgf")));  // not in the French first lesson
}

}  // namespace
}  // namespace clavora
