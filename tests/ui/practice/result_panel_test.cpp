// The result panel: its figures, grade and buttons for what the finished
// exercise was (a lesson with or without a next one, free practice), the
// speed chart, and how it fits a narrow or short place.

#include "ui/practice/result_panel.h"

#include "core/practice/exercise.h"
#include "ui/widgets/palette.h"

#include "ui/practice/practice_fixture.h"

using namespace clavora;
using namespace clavora::testing;

namespace {

// The panel on its own, filled from an exercise typed on a hand-driven clock.
class ResultPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_.resize(1100, 700);
        auto* layout = new QVBoxLayout(&host_);
        panel_ = new ResultPanel(&host_, palette_);
        layout->addWidget(panel_);
        host_.show();
    }
    // `keys` right keys a quarter of a second apart finish the text.
    void finish(int keys)
    {
        exercise_.set_text(QString(keys, u'a'));
        for (int i = 0; i < keys; ++i) {
            now_ += 0.25;
            exercise_.on_key(QStringLiteral("a"), QStringLiteral("a"));
        }
        ASSERT_TRUE(exercise_.finished());
    }
    QStringList button_texts() const
    {
        QStringList out;
        for (auto* b : panel_->findChildren<FlatButton*>(QStringLiteral("result_button")))
            out << b->text();
        return out;
    }

    Palette palette_;
    double now_ = 0;
    Exercise exercise_{[this] { return now_; }};
    QWidget host_;
    ResultPanel* panel_ = nullptr;
};

}  // namespace

TEST_F(ResultPanelTest, TheButtonsFollowTheOfferAndAnnounceTheirRequest)
{
    struct Case {
        ResultPanel::Offer offer;
        QStringList texts;
    };
    const QStringList base{QStringLiteral("↺  Recommencer"), QStringLiteral("📊  Voir les stats")};
    const Case cases[] = {
        {{false, false}, base},
        {{true, false}, base + QStringList{QStringLiteral("📚  Autres leçons")}},
        {{true, true}, base + QStringList{QStringLiteral("📚  Autres leçons"), QStringLiteral("⏭  Leçon suivante")}},
    };
    using Request = void (ResultPanel::*)();
    const Request requests[] = {&ResultPanel::restart_requested, &ResultPanel::stats_requested,
                                &ResultPanel::lessons_requested, &ResultPanel::next_lesson_requested};
    finish(4);
    for (const Case& c : cases) {
        panel_->show_result(exercise_, nullptr, c.offer, QStringLiteral("DejaVu Sans"));
        ASSERT_EQ(button_texts(), c.texts);
        const auto buttons = panel_->findChildren<FlatButton*>(QStringLiteral("result_button"));
        for (int i = 0; i < buttons.size(); ++i) {
            QSignalSpy spy(panel_, requests[i]);
            QTest::mouseClick(buttons[i], Qt::LeftButton);
            EXPECT_EQ(spy.count(), 1) << c.texts[i].toStdString();
        }
    }
}

TEST_F(ResultPanelTest, TheSpeedChartNeedsTwoSecondsOfTyping)
{
    const std::pair<int, const char*> cases[] = {{2, "empty"}, {16, "speed"}};
    for (const auto& [keys, tag] : cases) {
        finish(keys);
        panel_->show_result(exercise_, nullptr, {}, QStringLiteral("DejaVu Sans"));
        ASSERT_NE(panel_->speed_chart(), nullptr);
        EXPECT_FALSE(panel_->speed_chart()->find_withtag(QString::fromLatin1(tag)).empty()) << keys;
        EXPECT_EQ(panel_->drill_comparison_box(), nullptr);
        EXPECT_FALSE(panel_->give_way_chart());  // no drill table to give way to
    }
}

// Narrow: the figures share rows evenly and the buttons keep their icons
// only, the words in their tooltips; wide again, one row and the words back.
TEST_F(ResultPanelTest, ANarrowPlaceSharesTheFiguresOutInRows)
{
    finish(8);
    panel_->show_result(exercise_, nullptr, {true, false}, QStringLiteral("DejaVu Sans"));
    auto rows_used = [&] {
        QSet<int> rows;
        for (auto* cell : panel_->findChildren<QFrame*>(QStringLiteral("result_cell")))
            rows << cell->y();
        return int(rows.size());
    };
    panel_->fit_width(4000);
    QApplication::processEvents();
    EXPECT_EQ(rows_used(), 1);
    EXPECT_EQ(button_texts().value(0), QStringLiteral("↺  Recommencer"));
    panel_->fit_width(400);
    QApplication::processEvents();
    EXPECT_GE(rows_used(), 2);
    const auto buttons = panel_->findChildren<FlatButton*>(QStringLiteral("result_button"));
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("↺"));
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Recommencer"));
    panel_->fit_width(4000);
    QApplication::processEvents();
    EXPECT_EQ(rows_used(), 1);
    EXPECT_EQ(buttons[0]->toolTip(), QString());
}

// ---------------------------------------------------------------------------
// Through the page

TEST_F(PracticeTest, ResultPanelHasThreeButtonsForALessonAndTwoForFreePractice)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    make(QStringLiteral("lesson"), &l);
    type("ab");
    const auto lesson_buttons = result_buttons();
    ASSERT_EQ(lesson_buttons.size(), 3u);
    EXPECT_EQ(lesson_buttons[2]->text(), QStringLiteral("📚  Autres leçons"));

    // Finishing again rebuilds the panel instead of adding to it.
    frame_->restart();
    type("ab");
    EXPECT_EQ(result_buttons().size(), 3u);

    delete frame_;
    make(QStringLiteral("free"));
    frame_->set_text(QStringLiteral("ab"));
    type("ab");
    const auto free_buttons = result_buttons();
    ASSERT_EQ(free_buttons.size(), 2u);
    EXPECT_EQ(free_buttons[1]->text(), QStringLiteral("📊  Voir les stats"));
    QTest::mouseClick(free_buttons[0], Qt::LeftButton);  // "Recommencer"
    EXPECT_FALSE(frame_->result_panel()->isVisible());
    EXPECT_EQ(frame_->exercise().state(), ExerciseState::Ready);
}

TEST_F(PracticeTest, AccuracyOfNinetyIsGoodEnoughForGreenButGradedBien)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("abcdefghij"));
    type("abcdefghix");  // 9 right out of 10
    const auto values = f.result_panel()->findChildren<QLabel*>(QStringLiteral("result_value"));
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[2]->text(), QStringLiteral("90.0%"));
    EXPECT_TRUE(values[2]->styleSheet().contains(app_->colors().hex("success")));
    EXPECT_EQ(f.result_panel()->findChild<QLabel*>(QStringLiteral("result_heading"))->text(),
              QStringLiteral("Terminé !  👍 Bien !"));
}

// On a French or German desktop the C library writes "97,5": the metric bar
// and the result panel keep the decimal point.
TEST_F(PracticeTest, AccuracyKeepsItsDecimalPointUnderACommaLocale)
{
    const test::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "fr_FR.UTF-8 / de_DE.UTF-8 missing: run scripts/install-deps.sh";
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("abc"));
    type("a");
    now_ += 1.0;
    type("x");
    EXPECT_EQ(metric("acc_val"), QStringLiteral("50.0%"));
    type("c");
    const auto values = f.result_panel()->findChildren<QLabel*>(QStringLiteral("result_value"));
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[2]->text(), QStringLiteral("66.7%"));
}

// The exercise text keeps its room when the result panel opens in a laptop
// window: at least four whole lines show, no line is cut, and the keyboard is
// the one that gives way.
TEST_F(PracticeTest, ResultPanelLeavesFourWholeLinesAndCutsNone)
{
    app_->setWindowState(Qt::WindowNoState);
    app_->resize(1366, 768);
    app_->show();
    app_->show_page(QStringLiteral("free"));
    frame_ = app_->page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_NE(frame_, nullptr);
    QApplication::setActiveWindow(app_.get());
    frame_->set_clock([this] { return now_; });
    std::string words;
    while (words.size() < 900)
        words += "fjdk slaq ";
    words.pop_back();
    frame_->set_text(QString::fromStdString(words));
    QApplication::processEvents();
    ASSERT_GT(frame_->text_view()->line_count(), 6);

    type(words.c_str());
    ASSERT_TRUE(frame_->result_panel()->isVisibleTo(frame_));
    QApplication::processEvents();
    QApplication::processEvents();

    const Canvas& c = *frame_->text_view()->canvas();
    const int lh = frame_->text_view()->line_height();
    const QRectF clip = c.clip();
    ASSERT_FALSE(clip.isNull());
    const QRectF view(c.origin(), QSizeF(c.size()));
    EXPECT_TRUE(view.adjusted(0, -0.5, 0, 0.5).contains(clip));
    EXPECT_GE(int(clip.height()) / lh, 4);
    // Every character item the clip lets through lies whole inside it.
    int shown = 0;
    for (ItemId id : c.find_all()) {
        const QRectF box = c.bbox(id);
        if (!box.intersects(clip))
            continue;
        ++shown;
        EXPECT_GE(box.top(), clip.top() - 0.5);
        EXPECT_LE(box.top() + lh, clip.bottom() + 0.5);
    }
    EXPECT_GT(shown, 0);
    // The keyboard has given way: scaled to fit its place, or hidden.
    const VirtualKeyboard& kb = *frame_->vkb();
    if (kb.keys_shown()) {
        EXPECT_LT(kb.scale(), 1.0);
        EXPECT_TRUE(kb.rect().contains(kb.canvas()->geometry()));
    }
    // The page stays inside the window.
    EXPECT_LE(frame_->mapTo(app_.get(), QPoint(0, frame_->height())).y(), app_->height());
}
