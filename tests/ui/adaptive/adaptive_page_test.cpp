// The adaptive training page through its real input path: it opens with six
// letters, a generated text typed to its end stores a session like a lesson's
// and brings the letter strip up to date, a new letter unlocks only after a
// text where every letter reached the target, and the course stays with the
// profile.

#include "ui/adaptive/adaptive_page.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/practice_text_area.h"
#include "ui/adaptive/letter_strip.h"
#include "ui/adaptive/speed_chart.h"

#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/adaptive_store.h"
#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/practice/keyboard_layouts.h"
#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/practice/exercise.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/result_panel.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"
#include "ui/widgets/palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace clavora;

namespace {

class AdaptivePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        old_home_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toLocal8Bit());
        app_ = std::make_unique<ClavoraApp>();
        // The start-up question of the profile comes before the profiles the tests add.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app_->profile_question_pending(); }, 2000));
        app_->settings().set_keyboard_layout(QStringLiteral("AZERTY"));
        host_ = std::make_unique<QWidget>();
        host_->resize(1100, 900);
        new QVBoxLayout(host_.get());
        host_->layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        host_.reset();
        app_.reset();
        qputenv("HOME", old_home_);
    }

    AdaptivePage& open()
    {
        delete page_;
        page_ = new AdaptivePage(host_.get(), *app_);
        host_->layout()->addWidget(page_);
        page_->set_clock([this] { return now_; });
        page_->set_seed(1234);
        host_->show();
        QApplication::setActiveWindow(host_.get());
        page_->refresh();
        QApplication::processEvents();
        return *page_;
    }

    // Types the text on show to its end, one key every `seconds`.
    void type_text(double seconds)
    {
        const QString text = QString::fromStdU32String(page_->exercise().text());
        for (const QChar c : text) {
            now_ += seconds;
            QTest::keyClicks(page_->input_entry(), QString(c));
        }
    }

    std::vector<SessionRow> sessions() const { return app_->db().get_recent_sessions(100); }

    QTemporaryDir home_;
    QByteArray old_home_;
    std::unique_ptr<ClavoraApp> app_;
    std::unique_ptr<QWidget> host_;
    AdaptivePage* page_ = nullptr;
    double now_ = 100.0;
};

std::u32string azerty_french_order()
{
    return letter_order(LanguageModel::load_or_build(LanguageModel::data_dir(), QStringLiteral("fr")),
                        layout_or_default(QStringLiteral("AZERTY")));
}

}  // namespace

TEST_F(AdaptivePageTest, OpensWithSixLettersAndATextMadeOfThem)
{
    AdaptivePage& page = open();
    const std::u32string order = azerty_french_order();
    ASSERT_GT(order.size(), 20u);
    EXPECT_EQ(page.course().unlocked(), order.substr(0, START_LETTERS));
    EXPECT_EQ(page.strip()->letter_count(), int(order.size()));

    const Palette& colors = app_->colors();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Unlocked letters start red (nothing known); the locked ones are grey.
        EXPECT_EQ(page.strip()->letter_colour(order[i]), i < START_LETTERS ? colors["heat_high"] : colors["surface2"])
            << i;
    }
    const std::u32string text = page.exercise().text();
    EXPECT_GE(text.size(), std::size_t(AdaptivePage::TEXT_LENGTH));
    for (const char32_t c : text)
        EXPECT_TRUE(c == U' ' || page.course().is_unlocked(c)) << QString::fromUcs4(&c, 1).toStdString();
    // The focus is framed and named above the text.
    EXPECT_EQ(page.strip()->focus(), page.course().focus());
    EXPECT_TRUE(page.strip()->letter_label(page.course().focus())->styleSheet().contains(colors.hex("accent2")));
    EXPECT_FALSE(page.unlock_line()->isVisible());
    EXPECT_TRUE(page.strip()->letter_label(order.back())->toolTip().contains(QStringLiteral("pas encore débloquée")));
    // The keyboard in finger colours, and the finger of the first key named under the text.
    EXPECT_TRUE(page.keyboard_area()->keyboard()->finger_colors());
    EXPECT_TRUE(page.text_area()->finger_label()->text().startsWith(QStringLiteral("Doigt")))
        << page.text_area()->finger_label()->text().toStdString();
}

TEST_F(AdaptivePageTest, AFastTextStoresASessionGreensTheStripAndUnlocksTheNextLetter)
{
    AdaptivePage& page = open();
    const std::u32string order = azerty_french_order();
    type_text(0.2);  // 300 CPM, above the 175 of the target

    ASSERT_TRUE(page.exercise().finished());
    const std::vector<SessionRow> rows = sessions();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lesson_name, QStringLiteral("Entraînement adaptatif"));
    EXPECT_EQ(rows[0].chars_typed, int(page.exercise().length()));
    EXPECT_EQ(rows[0].keyboard_layout, QStringLiteral("AZERTY"));
    // Its key records are there for the statistics.
    const KeySummary keys = app_->db().key_summary(app_->db().current_user_id());
    EXPECT_EQ(keys.sessions_with_keys, 1);
    ASSERT_NE(keys.find(order[0]), nullptr);

    // A letter needs some thirty presses before its accuracy is judged and it
    // counts as learnt: texts typed fast follow one another (Enter) until the
    // seventh letter joins, announced once every letter of the six is learnt.
    const Palette& colors = app_->colors();
    int texts = 1;
    while (page.course().unlocked().size() == std::size_t(START_LETTERS) && texts < 10) {
        EXPECT_TRUE(page.unlock_line()->isHidden());
        QTest::keyClick(page.input_entry(), Qt::Key_Return);
        type_text(0.2);
        ++texts;
    }
    EXPECT_EQ(sessions().size(), std::size_t(texts));
    ASSERT_EQ(page.course().unlocked(), order.substr(0, START_LETTERS + 1)) << texts << " texts";
    for (std::size_t i = 0; i < START_LETTERS; ++i) {
        EXPECT_TRUE(page.course().learnt(order[i]));
        EXPECT_EQ(page.strip()->letter_colour(order[i]), colors["heat_low"]);
        // Each key's speed and confidence under it.
        EXPECT_EQ(page.strip()->figures_label(order[i])->text(), QStringLiteral("300\n100 %"));
    }
    EXPECT_FALSE(page.unlock_line()->isHidden());
    EXPECT_TRUE(page.unlock_line()->text().contains(QStringLiteral("Nouvelle lettre : ") + QString::fromUcs4(&order[6], 1)));
    // The new letter is the focus, not typed yet; the chart has one point per text.
    EXPECT_TRUE(page.focus_line()->text().contains(QStringLiteral("pas encore tapée")))
        << page.focus_line()->text().toStdString();
    EXPECT_EQ(page.course().text_speeds().size(), std::size_t(texts));
    EXPECT_EQ(page.speed_chart()->find_withtag(QStringLiteral("speeds")).size(), 1u);
    EXPECT_TRUE(page.strip()->letter_label(order[0])->toolTip().contains(QStringLiteral("300 CPM")));
    EXPECT_EQ(page.strip()->letter_colour(order[6]), colors["heat_high"]);

    // The result panel offers the next text; Enter takes it, on the new letter.
    EXPECT_FALSE(page.result_panel()->isHidden());
    EXPECT_TRUE(page.keyboard_area()->isHidden());
    const auto buttons = page.result_panel()->findChildren<FlatButton*>(QStringLiteral("result_button"));
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_TRUE(buttons.front()->text().contains(QStringLiteral("Continuer")));
    QTest::keyClick(page.input_entry(), Qt::Key_Return);
    EXPECT_TRUE(page.result_panel()->isHidden());
    EXPECT_FALSE(page.keyboard_area()->isHidden());
    EXPECT_EQ(page.exercise().state(), ExerciseState::Ready);
    EXPECT_EQ(page.course().focus(), order[6]);
    EXPECT_NE(page.exercise().text().find(order[6]), std::u32string::npos);
}

TEST_F(AdaptivePageTest, ASlowTextIsStoredButUnlocksNothing)
{
    AdaptivePage& page = open();
    const std::u32string six = page.course().unlocked();
    type_text(0.6);  // 100 CPM
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(page.course().unlocked(), six);
    EXPECT_TRUE(page.unlock_line()->isHidden());
    const Palette& colors = app_->colors();
    // Confidence 100/175: between red and green, not either.
    const QColor c = page.strip()->letter_colour(six[0]);
    EXPECT_NE(c, colors["heat_high"]);
    EXPECT_NE(c, colors["heat_low"]);
    EXPECT_EQ(c, confidence_colour(colors, 100.0 / 175.0));

    // "Continuer" by its button works as Enter does.
    FlatButton* next = page.result_panel()->findChildren<FlatButton*>(QStringLiteral("result_button")).front();
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    EXPECT_EQ(page.exercise().state(), ExerciseState::Ready);
}

TEST_F(AdaptivePageTest, TheCourseStaysWithItsProfileAcrossARestart)
{
    open();
    while (page_->course().unlocked().size() == std::size_t(START_LETTERS) && sessions().size() < 4) {
        QTest::keyClick(page_->input_entry(), Qt::Key_Return);  // the next text, after the first
        type_text(0.2);
    }
    const std::u32string seven = page_->course().unlocked();
    ASSERT_EQ(seven.size(), std::size_t(START_LETTERS + 1));
    page_->target_box()->setValue(250);
    emit page_->target_box()->editingFinished();
    page_->accuracy_box()->setValue(92);
    emit page_->accuracy_box()->editingFinished();
    page_->findChild<QCheckBox*>()->setChecked(true);  // capitals

    // Another page object, as at the next start.
    AdaptivePage& again = open();
    EXPECT_EQ(again.course().unlocked(), seven);
    EXPECT_EQ(again.course().target().cpm, 250);
    EXPECT_EQ(again.course().target().accuracy_percent, 92);
    EXPECT_TRUE(again.course().options().capitals);
    EXPECT_EQ(again.target_box()->value(), 250);
    EXPECT_EQ(again.accuracy_box()->value(), 92);

    // Another profile starts from six letters; back to the first, its seven return.
    const int other = app_->db().create_user(QStringLiteral("Léa"));
    app_->db().set_current_user(other, QStringLiteral("Léa"));
    again.refresh();
    EXPECT_EQ(again.course().unlocked().size(), std::size_t(START_LETTERS));
    app_->db().set_current_user(Database::DEFAULT_USER_ID, QString::fromUtf8(Database::DEFAULT_USER_NAME));
    again.refresh();
    EXPECT_EQ(again.course().unlocked(), seven);

    // Clearing the profile's data starts its course again.
    app_->db().clear_all_of(Database::DEFAULT_USER_ID);
    AdaptivePage& cleared = open();
    EXPECT_EQ(cleared.course().unlocked().size(), std::size_t(START_LETTERS));
}

TEST_F(AdaptivePageTest, OnceEveryLetterIsLearntATextTurnsCapitalsOn)
{
    // A profile that has unlocked and learnt every letter already.
    const std::u32string order = azerty_french_order();
    AdaptiveCourse learnt(order);
    learnt.set_unlocked(order);
    for (const char32_t c : order)
        learnt.set_track(c, {KeyTrack::ACCURACY_WINDOW, 0, KeyTrack::WINDOW, KeyTrack::WINDOW * 200, 200});
    app_->db().save_adaptive(app_->db().current_user_id(), {QStringLiteral("fr"), QStringLiteral("AZERTY")}, learnt);

    AdaptivePage& page = open();
    const auto checks = page.findChildren<QCheckBox*>();
    ASSERT_EQ(checks.size(), 3);
    EXPECT_FALSE(checks[0]->isChecked());
    // The text holds any letter, typed here as the layout's keys would send it.
    const std::u32string text = page.exercise().text();
    for (const char32_t c : text) {
        now_ += 0.2;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QCoreApplication::sendEvent(page.input_entry(), &press);
    }
    ASSERT_TRUE(page.exercise().finished());
    EXPECT_TRUE(page.course().options().capitals);
    EXPECT_TRUE(checks[0]->isChecked());
    EXPECT_FALSE(checks[1]->isChecked());
    EXPECT_TRUE(page.unlock_line()->text().contains(QStringLiteral("Nouvelle étape : Majuscules")));

    QTest::keyClick(page.input_entry(), Qt::Key_Return);
    const QString next = QString::fromStdU32String(page.exercise().text());
    EXPECT_TRUE(next.front().isUpper()) << next.toStdString();
}

TEST_F(AdaptivePageTest, EachTextLanguageKeepsItsOwnCourseAndSwitchingLocksNothing)
{
    AdaptivePage& page = open();
    EXPECT_EQ(page.text_language(), QStringLiteral("fr"));  // the interface's at first
    while (page.course().unlocked().size() == std::size_t(START_LETTERS) && sessions().size() < 10) {
        type_text(0.2);
        QTest::keyClick(page.input_entry(), Qt::Key_Return);
    }
    const std::u32string french = page.course().unlocked();
    ASSERT_EQ(french.size(), std::size_t(START_LETTERS + 1));

    // German texts: German's own course, from its six letters, on German words.
    page.language_box()->setCurrentIndex(page.language_box()->findData(QStringLiteral("de")));
    emit page.language_box()->activated(page.language_box()->currentIndex());
    EXPECT_EQ(page.text_language(), QStringLiteral("de"));
    EXPECT_EQ(app_->settings().adaptive_language(), QStringLiteral("de"));
    const std::u32string german_order =
        letter_order(LanguageModel::load_or_build(LanguageModel::data_dir(), QStringLiteral("de")),
                     layout_or_default(QStringLiteral("AZERTY")));
    EXPECT_EQ(page.course().unlocked(), german_order.substr(0, START_LETTERS));
    for (const char32_t c : page.exercise().text())
        EXPECT_TRUE(c == U' ' || page.course().is_unlocked(c));

    // Back to the interface's language: the French course as it was left.
    page.language_box()->setCurrentIndex(0);
    emit page.language_box()->activated(0);
    EXPECT_EQ(page.text_language(), QStringLiteral("fr"));
    EXPECT_EQ(page.course().unlocked(), french);
}

TEST(SpeedChart, PointsGoLeftToRightAndUpWithTheSpeed)
{
    struct Case {
        const char* what;
        std::vector<int> speeds;
        int target;
        double top;
        std::vector<QPointF> points;
    };
    const Case cases[] = {
        {"no text", {}, 100, 110, {}},
        {"one text: at the right edge", {55}, 100, 110, {{200, 50}}},
        {"the target above every text", {0, 55, 88}, 100, 110, {{0, 100}, {100, 50}, {200, 20}}},
        {"a text above the target sets the top",
         {220, 110},
         100,
         242,
         {{0, 100.0 - 220.0 / 242 * 100}, {200, 100.0 - 110.0 / 242 * 100}}},
    };
    for (const Case& c : cases) {
        const double top = speed_chart_top(c.speeds, c.target);
        EXPECT_NEAR(top, c.top, 1e-9) << c.what;
        const std::vector<QPointF> points = speed_chart_points(c.speeds, top, QSizeF(200, 100));
        ASSERT_EQ(points.size(), c.points.size()) << c.what;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x(), c.points[i].x(), 1e-9) << c.what;
            EXPECT_NEAR(points[i].y(), c.points[i].y(), 1e-9) << c.what;
        }
    }
}
