// The practice page driven through its real input path: key events and
// input-method events on input_entry, clicks on the on-screen keyboard and the
// toolbar, a real ClavoraApp on a temporary HOME with its SQLite file.

#include "ui/practice/practice_frame.h"

#include "support/console_capture.h"
#include "support/message_boxes.h"

#include "core/config.h"
#include "core/database.h"
#include "core/practice/exercise.h"
#include "core/lessons/lesson.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/practice/metric_bar.h"
#include "ui/keyboard/virtual_keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/comma_locale.h"
#include "support/unwritable_folder.h"

using namespace clavora;

namespace {

// Calls `on_paint` whenever a widget of `window` is painted, while it lives.
class PaintProbe : public QObject {
public:
    using OnPaint = std::function<void(QWidget*, const QPaintEvent&)>;
    PaintProbe(QWidget* window, OnPaint on_paint) : window_(window), on_paint_(std::move(on_paint))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w == window_ || window_->isAncestorOf(w))
                on_paint_(w, *static_cast<QPaintEvent*>(event));
        }
        return false;
    }

private:
    QWidget* window_;
    OnPaint on_paint_;
};

class PracticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        old_home_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toLocal8Bit());
        app_ = std::make_unique<ClavoraApp>();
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

    PracticeFrame& make(const QString& mode, const Lesson* lesson = nullptr)
    {
        frame_ = new PracticeFrame(host_.get(), *app_, mode, lesson);
        host_->layout()->addWidget(frame_);
        host_->show();
        QApplication::setActiveWindow(host_.get());
        QApplication::processEvents();
        frame_->set_clock([this] { return now_; });
        return *frame_;
    }

    // A lesson file in the temporary folder, parsed as the library does.
    Lesson lesson(const QString& body)
    {
        return Lesson::from_content(home_.path() + QStringLiteral("/lessons/test_lesson.txt"),
                                    QStringLiteral("# Leçon 1 - Essai\n") + body);
    }

    // One key press with a given text through the input field.
    void press(const QString& text, int key = Qt::Key_unknown, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent ev(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(frame_->input_entry(), &ev);
    }

    void type(const char* ascii)
    {
        for (const char* p = ascii; *p; ++p)
            QTest::keyClick(frame_->input_entry(), *p);
    }

    void commit(const QString& text)
    {
        QInputMethodEvent ev;
        ev.setCommitString(text);
        QCoreApplication::sendEvent(frame_->input_entry(), &ev);
    }

    QString metric(const char* key) const { return frame_->metrics_bar()->value_text(QString::fromLatin1(key)); }

    const CanvasItem& char_item(std::size_t index) const
    {
        const CanvasItem* it = frame_->text_canvas()->item(frame_->text_item_at(index));
        static const CanvasItem none;
        return it ? *it : none;
    }

    // The colour each character of the text should have for the exercise's
    // state, and the colour it has on the canvas, as "index:colour" texts.
    QStringList expected_fills() const
    {
        const Exercise& ex = frame_->exercise();
        QStringList out;
        for (std::size_t i = 0; i < ex.length(); ++i) {
            const char* state = i == ex.current_pos()  ? "cursor"
                                : i > ex.current_pos() ? "pending"
                                : ex.record(i).correct ? "correct"
                                                       : "wrong";
            out << QStringLiteral("%1:%2").arg(i).arg(frame_->exercise_color(QString::fromLatin1(state)).name());
        }
        return out;
    }
    QStringList drawn_fills() const
    {
        QStringList out;
        for (std::size_t i = 0; i < frame_->exercise().length(); ++i)
            out << QStringLiteral("%1:%2").arg(i).arg(char_item(i).fill.name());
        return out;
    }

    // Runs the event loop until a whole pass paints nothing: what was changed
    // so far is on screen.
    void settle()
    {
        int paints = 0;
        PaintProbe probe(host_.get(), [&paints](QWidget*, const QPaintEvent&) { ++paints; });
        QDeadlineTimer deadline(2000);
        do {
            paints = 0;
            QApplication::processEvents();
            QApplication::processEvents();
        } while (paints > 0 && !deadline.hasExpired());
        ASSERT_EQ(paints, 0) << "the window kept repainting";
    }

    QColor key_fill(const char* ch) const
    {
        const auto items = frame_->vkb()->key_items(QString::fromUtf8(ch));
        return items ? frame_->vkb()->canvas()->item(items->tile)->fill : QColor();
    }

    void click_key(const char* ch)
    {
        const auto items = frame_->vkb()->key_items(QString::fromUtf8(ch));
        ASSERT_TRUE(items.has_value()) << ch;
        Canvas* c = frame_->vkb()->canvas();
        QTest::mouseClick(c, Qt::LeftButton, {}, c->to_widget(items->rect.center()).toPoint());
    }

    // Runs `action` and lets the event loop run for `ms`; returns "title|text"
    // of every message box opened meanwhile (each closed when seen).
    QStringList message_boxes_of(const std::function<void()>& action, int ms = 300)
    {
        return clavora::testing::message_boxes_during(action, ms);
    }

    QString config_file() const { return app_->config().config_path(); }
    static QByteArray read_file(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs `action`; returns "title|text" of the message box it opened (closing
    // it), or an empty text when none opened.
    QString message_box_of(const std::function<void()>& action)
    {
        return clavora::testing::message_boxes_during(action, 80).value(0);
    }

    std::vector<FlatButton*> result_buttons() const
    {
        std::vector<FlatButton*> out;
        for (auto* b : frame_->result_frame()->findChildren<FlatButton*>())
            if (b->objectName() == u"result_button")
                out.push_back(b);
        return out;
    }

    QTemporaryDir home_;
    QByteArray old_home_;
    std::unique_ptr<ClavoraApp> app_;
    std::unique_ptr<QWidget> host_;
    PracticeFrame* frame_ = nullptr;
    double now_ = 100.0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Keys

TEST_F(PracticeTest, ShiftAWhereAIsExpectedIsWrongAndFlashesTheAKeyRed)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    QTest::keyClick(f.input_entry(), 'A', Qt::ShiftModifier);

    ASSERT_EQ(f.exercise().current_pos(), 1u);
    EXPECT_FALSE(f.exercise().record(0).correct);
    EXPECT_EQ(f.exercise().errors(), 1);
    EXPECT_EQ(key_fill("a"), app_->colors()["error"]);
    // The flash returns to normal 200 ms later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return key_fill("a") == app_->colors()["key_normal"]; }, 2000));
}

TEST_F(PracticeTest, MetricsStayAtResetOnTheFirstKeyAndShowAtTheSecond)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abcd"));
    type("a");
    EXPECT_EQ(metric("cpm_val"), QStringLiteral("0"));
    EXPECT_EQ(metric("wpm_val"), QStringLiteral("0"));
    EXPECT_EQ(metric("acc_val"), QStringLiteral("100%"));
    EXPECT_EQ(metric("err_val"), QStringLiteral("0"));
    EXPECT_EQ(metric("prog_val"), QStringLiteral("0%"));

    now_ += 1.0;
    type("x");
    EXPECT_EQ(metric("cpm_val"), QStringLiteral("60"));  // one right key in one second
    EXPECT_EQ(metric("wpm_val"), QStringLiteral("12"));
    EXPECT_EQ(metric("acc_val"), QStringLiteral("50.0%"));
    EXPECT_EQ(metric("err_val"), QStringLiteral("1"));
    EXPECT_EQ(metric("prog_val"), QStringLiteral("50%"));
    EXPECT_EQ(frame_->metrics_bar()->accuracy_colour(), QStringLiteral("error"));
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:00"));  // only the clock writes it

    // One clock tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return metric("time_val") != QStringLiteral("0:00"); }, 2000));
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:01"));
}

TEST_F(PracticeTest, ErasedErrorStillCountsAndTheCongratulationIsRequested)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("ab"));
    QSignalSpy anim(&f, &PracticeFrame::animation_requested);
    type("x");
    now_ += 0.5;
    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
    now_ += 0.5;
    type("ab");

    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().errors(), 1);
    EXPECT_EQ(f.exercise().total_keystrokes(), 3);
    EXPECT_EQ(f.exercise().correct_count(), 2);
    EXPECT_TRUE(f.result_frame()->isVisible());
    QStringList values;
    for (auto* l : f.result_frame()->findChildren<QLabel*>(QStringLiteral("result_value")))
        values << l->text();
    // Raw CPM counts the erased x too; the two intervals (0.5 s, then none) are far from even.
    EXPECT_EQ(values, (QStringList{QStringLiteral("120"), QStringLiteral("24"), QStringLiteral("66.7%"),
                                   QStringLiteral("1"), QStringLiteral("1s"), QStringLiteral("180"),
                                   QStringLiteral("0%")}));
    EXPECT_EQ(f.result_frame()->findChild<QLabel*>(QStringLiteral("result_heading"))->text(),
              QStringLiteral("Terminé !  💪 Continuez !"));

    EXPECT_EQ(anim.count(), 0);  // 400 ms later
    ASSERT_TRUE(anim.wait(1000));
    EXPECT_EQ(anim.at(0).at(0).toString(), QStringLiteral("Feu d'artifice"));
    EXPECT_EQ(anim.at(0).at(1).toString(), QString());
}

TEST_F(PracticeTest, NoCongratulationWithAWrongCharacterLeftOrWhenSwitchedOff)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    QSignalSpy anim(&f, &PracticeFrame::animation_requested);
    f.set_text(QStringLiteral("ab"));
    type("ax");
    EXPECT_FALSE(anim.wait(600));

    app_->config().set("show_congrats", false);
    f.restart();
    type("ab");
    EXPECT_FALSE(anim.wait(600));
    EXPECT_EQ(anim.count(), 0);

    app_->config().set("show_congrats", true);
    app_->config().set("congrats_anim", QStringLiteral("[GIF] chat.gif"));
    app_->config().set("custom_anim_dir", QStringLiteral("/gifs"));
    f.restart();
    type("ab");
    ASSERT_TRUE(anim.wait(1000));
    EXPECT_EQ(anim.at(0).at(0).toString(), QStringLiteral("[GIF] chat.gif"));
    EXPECT_EQ(anim.at(0).at(1).toString(), QStringLiteral("/gifs"));
}

TEST_F(PracticeTest, BackspaceBeforeTheFirstKeyAndAfterTheFinishChangesNothing)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab"));
    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);
    type("ab");
    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
    EXPECT_EQ(f.exercise().current_pos(), 2u);
    EXPECT_TRUE(f.exercise().finished());
}

TEST_F(PracticeTest, CapsLockBeforeTheFirstKeyFlipsTheCapsDisplayOnly)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab"));
    QTest::keyClick(f.input_entry(), Qt::Key_CapsLock);
    EXPECT_TRUE(f.vkb()->caps_lock());
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);
    EXPECT_FALSE(f.exercise().start_time().has_value());
    QTest::qWait(600);
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:00"));
}

TEST_F(PracticeTest, ClicksOnTheOnScreenKeyboard)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("a a"));
    click_key("⌫");
    click_key("⏎");
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);

    f.vkb()->toggle_caps_from_key();  // caps display on: the key reads "A"
    click_key("a");
    click_key(" ");
    ASSERT_EQ(f.exercise().current_pos(), 2u);
    EXPECT_TRUE(f.exercise().record(0).correct);
    EXPECT_EQ(f.exercise().record(0).typed, U'a');
    EXPECT_TRUE(f.exercise().record(1).correct);
    EXPECT_TRUE(f.input_entry()->hasFocus());
}

TEST_F(PracticeTest, DeadKeyAndInputMethodCommitTypeEtre)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("être"));
    // A dead key arrives as a key press of its own (ignored), then the system
    // or the input method delivers the composed letter.
    press(QString(), Qt::Key_Dead_Circumflex);
    commit(QStringLiteral("ê"));
    type("tre");
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().correct_count(), 4);
    EXPECT_EQ(f.exercise().errors(), 0);

    // On Windows and macOS the composed letter comes as the text of a key press.
    f.restart();
    press(QString(), Qt::Key_Dead_Circumflex);
    press(QStringLiteral("ê"), Qt::Key_Ecircumflex);
    type("tre");
    EXPECT_EQ(f.exercise().correct_count(), 4);
}

TEST_F(PracticeTest, AnEmojiIsOneCharacterToType)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);
    f.set_text(u'a' + grin + u'b');
    ASSERT_EQ(f.exercise().length(), 3u);
    type("a");
    press(grin);
    EXPECT_EQ(f.exercise().current_pos(), 2u);
    EXPECT_TRUE(f.exercise().record(1).correct);
    f.redraw();
    EXPECT_EQ(char_item(1).text, grin);
    commit(QStringLiteral("b"));
    EXPECT_TRUE(f.exercise().finished());
}

// ---------------------------------------------------------------------------
// Storing sessions

// The congratulation asked 400 ms after a finish belongs to that finish: a
// restart, a new text or another page within those 400 ms cancels it.
TEST_F(PracticeTest, TheCongratulationIsCancelledByARestartANewTextOrAPageChange)
{
    const struct {
        const char* what;
        std::function<void(PracticeFrame&)> action;
        int expected;
    } cases[] = {
        {"nothing", [](PracticeFrame&) {}, 1},
        {"restart", [](PracticeFrame& f) { QTest::mouseClick(f.restart_btn(), Qt::LeftButton); }, 0},
        {"new text", [](PracticeFrame& f) { f.set_text(QStringLiteral("cd")); }, 0},
        {"page change", [](PracticeFrame& f) { f.hide(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PracticeFrame& f = make(QStringLiteral("free"));
        f.set_text(QStringLiteral("ab"));
        QSignalSpy anim(&f, &PracticeFrame::animation_requested);
        type("ab");
        ASSERT_TRUE(f.exercise().finished());
        QTest::qWait(100);
        c.action(f);
        QTest::qWait(600);
        EXPECT_EQ(anim.count(), c.expected);
        delete frame_;
        frame_ = nullptr;
    }
}

// A session that cannot be stored opens a message box; the congratulation is
// asked only once that box is closed, so the overlay never covers it.
TEST_F(PracticeTest, TheCongratulationWaitsForTheFailedSaveBox)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    QSignalSpy anim(&f, &PracticeFrame::animation_requested);
    QTest::qWait(150);  // the main window's start-up question reads the database first
    // The database file replaced by a folder: every save fails.
    const QString db = app_->config().data_dir() + QStringLiteral("/progress.db");
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QDir().mkpath(db));

    int requests_while_open = -1;
    QString title;
    QTimer::singleShot(900, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            requests_while_open = int(anim.count());
            box->accept();
        }
    });
    type("a");
    now_ += 2.5;
    clavora::testing::capture_stdout();
    type("b");  // finishes, fails to store, opens the box until the timer above closes it
    const std::string console = clavora::testing::captured_stdout();
    EXPECT_NE(console.find("[session]"), std::string::npos) << console;
    EXPECT_EQ(title, QStringLiteral("Séance non enregistrée"));
    EXPECT_EQ(requests_while_open, 0);
    EXPECT_EQ(anim.count(), 0);
    EXPECT_TRUE(anim.wait(1000));
}

// The Tab key types nothing: a tab of the lesson is a space of the text,
// typed with the space bar, and the focus stays in the input field.
TEST_F(PracticeTest, ATabInALessonIsTypedWithTheSpaceBar)
{
    const Lesson l = lesson(QStringLiteral("def f():\n\treturn\ta"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    EXPECT_EQ(QString::fromStdU32String(f.exercise().text()), QStringLiteral("def f(): return a"));
    ASSERT_TRUE(f.input_entry()->hasFocus());
    type("def f():");
    QTest::keyClick(f.input_entry(), Qt::Key_Tab);
    EXPECT_EQ(f.exercise().current_pos(), 8u);
    EXPECT_TRUE(f.input_entry()->hasFocus());
    QTest::keyClick(f.input_entry(), Qt::Key_Space);
    type("return");
    QTest::keyClick(f.input_entry(), Qt::Key_Space);
    type("a");
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().errors(), 0);
}

// A title with markup is the learner's text, shown as written.
TEST_F(PracticeTest, ALessonNamedWithMarkupShowsItsNameAsPlainText)
{
    const Lesson l = Lesson::from_content(home_.path() + QStringLiteral("/lessons/tags.txt"),
                                          QStringLiteral("# Leçon 1 - Balises <b> et <i> &lt;\nab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Balises <b> et <i> &lt;"));
    EXPECT_EQ(f.lesson_title_lbl()->textFormat(), Qt::PlainText);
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
    const auto values = f.result_frame()->findChildren<QLabel*>(QStringLiteral("result_value"));
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[2]->text(), QStringLiteral("66.7%"));
}

TEST_F(PracticeTest, ALessonOfTwoSecondsIsNotStoredOneOfTwoPointOneIs)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Essai"));

    type("a");
    now_ += 2.0;
    type("b");
    EXPECT_TRUE(f.result_frame()->isVisible());
    EXPECT_TRUE(app_->db().get_recent_sessions(5).empty());

    f.restart();
    EXPECT_FALSE(f.result_frame()->isVisible());
    type("a");
    now_ += 2.1;
    type("b");
    const auto rows = app_->db().get_recent_sessions(5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lesson_name, QStringLiteral("Essai"));
    EXPECT_EQ(rows[0].lesson_file, QStringLiteral("test_lesson.txt"));
    EXPECT_EQ(rows[0].cpm, 57);  // 2 right keys in 2.1 s
    EXPECT_NEAR(rows[0].duration_seconds, 2.1, 1e-9);
    EXPECT_EQ(rows[0].chars_typed, 2);
    EXPECT_EQ(rows[0].keyboard_layout, QStringLiteral("AZERTY"));
    const auto progress = app_->db().get_lesson_progress(QStringLiteral("test_lesson.txt"));
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->attempts, 1);
}

TEST_F(PracticeTest, FreePracticeIsNeverStored)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("ab"));
    type("a");
    now_ += 5;
    type("b");
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_TRUE(app_->db().get_recent_sessions(5).empty());
}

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
    EXPECT_FALSE(frame_->result_frame()->isVisible());
    EXPECT_EQ(frame_->exercise().state(), ExerciseState::Ready);
}

TEST_F(PracticeTest, AccuracyOfNinetyIsGoodEnoughForGreenButGradedBien)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("abcdefghij"));
    type("abcdefghix");  // 9 right out of 10
    const auto values = f.result_frame()->findChildren<QLabel*>(QStringLiteral("result_value"));
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[2]->text(), QStringLiteral("90.0%"));
    EXPECT_TRUE(values[2]->styleSheet().contains(app_->colors().hex("success")));
    EXPECT_EQ(f.result_frame()->findChild<QLabel*>(QStringLiteral("result_heading"))->text(),
              QStringLiteral("Terminé !  👍 Bien !"));
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(PracticeTest, CharactersTakeTheColourOfTheirStateAndRedrawsAreCoalesced)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab cd"));
    EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("cursor")));
    EXPECT_TRUE(char_item(0).font.bold());
    EXPECT_EQ(char_item(1).fill, f.exercise_color(QStringLiteral("pending")));

    type("a");
    // The redraw runs at the end of the event-loop turn, so keys delivered in
    // the same turn share it.
    EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("cursor")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return char_item(0).fill == f.exercise_color(QStringLiteral("correct")); }, 1000));
    EXPECT_EQ(char_item(0).text, QStringLiteral("a"));
    EXPECT_FALSE(char_item(0).font.bold());

    type("x");  // wrong: the text's own character is drawn, in the wrong colour
    f.redraw();
    EXPECT_EQ(char_item(1).text, QStringLiteral("b"));
    EXPECT_EQ(char_item(1).fill, f.exercise_color(QStringLiteral("wrong")));

    // The cursor on a space: "_" in bold; "·" with visible spaces.
    EXPECT_EQ(char_item(2).text, QStringLiteral("_"));
    EXPECT_TRUE(char_item(2).font.bold());
    EXPECT_EQ(char_item(2).fill, f.exercise_color(QStringLiteral("cursor")));
    f.spaces_check()->setChecked(true);
    EXPECT_EQ(char_item(2).text, QStringLiteral("·"));
    EXPECT_TRUE(app_->config().get_bool("show_spaces", false));

    // A space typed wrongly: a blank without visible spaces, a "·" with them.
    type("z");
    f.redraw();
    EXPECT_EQ(char_item(2).text, QStringLiteral("·"));
    EXPECT_EQ(char_item(2).fill, f.exercise_color(QStringLiteral("wrong")));
    f.set_show_spaces(false);
    EXPECT_EQ(char_item(2).text, QStringLiteral(" "));
    EXPECT_EQ(char_item(2).fill, f.exercise_color(QStringLiteral("wrong")));
    EXPECT_EQ(char_item(4).fill, f.exercise_color(QStringLiteral("pending")));
}

TEST_F(PracticeTest, ALongWordStartsANewLineAndRunsPastTheMargin)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    const int width = f.text_canvas()->width();
    ASSERT_GT(width, 300);
    const QString long_word(400, u'm');
    f.set_text(QStringLiteral("aa ") + long_word + QStringLiteral(" cc"));
    const int lh = int(f.exercise_font_size() * 1.9);

    EXPECT_EQ(char_item(0).coords.at(0), QPointF(14, 16));
    EXPECT_EQ(char_item(3).coords.at(0), QPointF(14, 16 + lh));  // the word moved down
    EXPECT_GT(char_item(402).coords.at(0).x(), width);           // and overflows
    EXPECT_EQ(char_item(402).coords.at(0).y(), 16 + lh);
    EXPECT_EQ(char_item(404).coords.at(0), QPointF(14, 16 + 2 * lh));

    // First word of the text: it stays on the first line.
    f.set_text(long_word + QStringLiteral(" cc"));
    EXPECT_EQ(char_item(0).coords.at(0), QPointF(14, 16));
    EXPECT_EQ(char_item(399).coords.at(0).y(), 16);
    EXPECT_EQ(char_item(401).coords.at(0).y(), 16 + lh);
}

// After any mix of keys, erasures and coalesced redraws, the line-by-line
// redraw shows exactly what a full redraw of the same state shows.
TEST_F(PracticeTest, IncrementalRedrawMatchesAFullRedraw)
{
    app_->config().set("font_family", QStringLiteral("DejaVu Sans"));  // bold is wider
    PracticeFrame& f = make(QStringLiteral("lesson"));
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("mot%1 wide%2 ").arg(i).arg(i * 7);
    f.set_text(text);
    const std::u32string t = f.exercise().text();

    auto snapshot = [&] {
        QStringList out;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const CanvasItem& it = char_item(i);
            out << QStringLiteral("%1:%2,%3:%4:%5:%6")
                       .arg(i)
                       .arg(it.coords.value(0).x())
                       .arg(it.coords.value(0).y())
                       .arg(it.text, it.fill.name())
                       .arg(it.font.bold());
        }
        return out;
    };

    std::uint32_t seed = 7;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int step = 0; step < 400 && !f.exercise().finished(); ++step) {
        const std::size_t pos = f.exercise().current_pos();
        const unsigned r = rnd() % 10;
        if (r == 0)
            QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
        else if (r == 1)
            press(QStringLiteral("#"));
        else
            press(QString::fromUcs4(&t[pos], 1));
        if (rnd() % 3 == 0)
            f.redraw();
        if (step % 50 == 49) {
            f.redraw();
            const QStringList incremental = snapshot();
            f.apply_exercise_config();  // a full redraw
            ASSERT_EQ(incremental, snapshot()) << "step " << step;
        }
    }
}

// The first paint after a key already shows everything the key changed: the
// text (redrawn at the end of the key's event-loop turn, not later), the next
// key's outline, the key flash and the metrics. Keys delivered in one turn are
// all in that paint.
TEST_F(PracticeTest, TheFirstPaintAfterAKeyShowsItsWholeEffect)
{
    struct Case {
        const char* name;
        const char* before;   // typed and painted first
        const char* keys;     // then sent in one event-loop turn; '<' is BackSpace
        std::size_t pos;      // the cursor afterwards
        const char* flashed;  // the on-screen key flashed by the last key, "" for none
        const char* flash_colour;
    };
    const Case cases[] = {
        {"a right key", "", "a", 1, "a", "success"},
        {"a wrong key after a first one", "a", "x", 2, "x", "error"},
        {"three keys in one turn", "", "abx", 3, "x", "error"},
        {"an erasure", "abc", "<", 2, "", ""},
    };
    PracticeFrame& f = make(QStringLiteral("lesson"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flashes of the case before have ended.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const char* k : {"a", "b", "c", "x"})
                    if (key_fill(k) != app_->colors()["key_normal"])
                        return false;
                return true;
            },
            2000));
        f.set_text(QStringLiteral("abcdef"));
        for (const char* p = c.before; *p; ++p)
            QTest::keyClick(f.input_entry(), *p);
        now_ += 1.0;  // the metrics show from the second key on
        settle();

        QStringList painted, wanted;
        QString painted_next, painted_flash, painted_progress;
        bool seen = false;
        {
            PaintProbe probe(host_.get(), [&](QWidget*, const QPaintEvent&) {
                if (seen)
                    return;
                seen = true;
                painted = drawn_fills();
                wanted = expected_fills();
                painted_next = f.vkb()->next_key();
                painted_flash = *c.flashed ? key_fill(c.flashed).name() : QString();
                painted_progress = metric("prog_val");
            });
            for (const char* p = c.keys; *p; ++p) {
                if (*p == '<')
                    QTest::keyClick(f.input_entry(), Qt::Key_Backspace);
                else
                    QTest::keyClick(f.input_entry(), *p);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, 2000));
        }
        ASSERT_EQ(f.exercise().current_pos(), c.pos);
        EXPECT_EQ(painted.join(u' ').toStdString(), wanted.join(u' ').toStdString());
        EXPECT_EQ(painted_next.toStdString(), std::string(1, "abcdef"[c.pos]));
        if (*c.flashed) {
            EXPECT_EQ(painted_flash.toStdString(),
                      app_->colors()[ColorName::find(c.flash_colour).value()].name().toStdString());
        }
        if (*c.before) {  // a second key, a second later: the metrics moved
            EXPECT_EQ(painted_progress.toStdString(), std::to_string(c.pos * 100 / 6) + "%");
        }
    }
}

// A key repaints the characters it changed (the typed one and the new
// cursor), not their line or the whole canvas.
TEST_F(PracticeTest, AKeyRepaintsOnlyTheCharactersItChanged)
{
    app_->config().set("font_family", QStringLiteral("DejaVu Sans Mono"));  // bold as wide as normal
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("mot ").repeated(60).trimmed());
    ASSERT_GT(f.line_count(), 1);
    type("mot ");
    settle();

    QRegion painted;
    {
        PaintProbe probe(host_.get(), [&](QWidget* w, const QPaintEvent& e) {
            if (w == f.text_canvas())
                painted += e.region();
        });
        type("m");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isEmpty(); }, 2000));
        settle();
    }
    ASSERT_EQ(f.exercise().current_pos(), 5u);
    const QRectF changed = f.text_canvas()->bbox(f.text_item_at(4)).united(f.text_canvas()->bbox(f.text_item_at(5)));
    const QRect area = painted.boundingRect();
    const int m = f.exercise_font_size();  // the canvas grows a glyph's box for overhangs
    EXPECT_TRUE(changed.toAlignedRect().adjusted(-m, -m, m, m).contains(area))
        << "painted " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
}

// A page waiting for the next key paints nothing, not even the blinking caret
// of its hidden input field: idle means no work.
TEST_F(PracticeTest, AnIdlePageWaitingForAKeyPaintsNothing)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.input_entry()->hasFocus(); }, 1000));
    settle();
    int paints = 0;
    PaintProbe probe(host_.get(), [&paints](QWidget*, const QPaintEvent&) { ++paints; });
    // Two blinks of a text caret.
    QTest::qWait(QGuiApplication::styleHints()->cursorFlashTime() + 100);
    EXPECT_EQ(paints, 0);
}

// Keys 5 ms apart through the window system's path (the window, then the focus
// widget), as a fast typist or `xdotool type --delay 5` sends them, sometimes
// several in one event-loop turn: every key is recorded, in order, and the text
// on the canvas matches the records.
TEST_F(PracticeTest, AFastBurstOfKeysKeepsEveryKeyInOrder)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    const QString text =
        QStringLiteral("Le Clavier, vite: 42 mots & des Doigts agiles; tape-t-il ? Oui ! Encore (un) peu...");
    f.set_text(text);
    settle();

    // The keys: the text with slips, some erased ('<' is BackSpace), one left.
    QString keys;
    for (int i = 0; i < text.size(); ++i) {
        if (i % 9 == 4)
            keys += QStringLiteral("q<");
        keys += i == 30 ? u'#' : text.at(i);
    }
    std::u32string expected_typed;
    int expected_errors = 0, expected_total = 0;
    for (int i = 0, pos = 0; i < keys.size(); ++i) {
        if (keys.at(i) == u'<') {
            expected_typed.pop_back();
            --pos;
            continue;
        }
        expected_typed.push_back(char32_t(keys.at(i).unicode()));
        expected_errors += keys.at(i) != text.at(pos);
        ++expected_total;
        ++pos;
    }

    QWindow* window = host_->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(f.input_entry()->hasFocus());
    int next = 0, tick = 0;
    QTimer sender;
    sender.setTimerType(Qt::PreciseTimer);
    sender.setInterval(5);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // Every fifth tick hands over three keys at once, as a window system
        // does with keys that queued up while the program was busy.
        const int n = ++tick % 5 == 0 ? 3 : 1;
        for (int k = 0; k < n && next < keys.size(); ++k, ++next) {
            const QChar ch = keys.at(next);
            if (ch == u'<')
                QTest::keyClick(window, Qt::Key_Backspace);
            else
                QTest::keyClick(window, ch.toLatin1());
        }
        if (next >= keys.size())
            sender.stop();
    });
    sender.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return next >= keys.size(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn_fills() == expected_fills(); }, 2000));

    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.exercise().typed(), expected_typed);
    EXPECT_EQ(f.exercise().errors(), expected_errors);
    EXPECT_EQ(f.exercise().total_keystrokes(), expected_total);
    EXPECT_FALSE(f.exercise().record(30).correct);
    EXPECT_EQ(f.exercise().correct_count(), int(text.size()) - 1);
    EXPECT_TRUE(f.result_frame()->isVisible());
}

TEST_F(PracticeTest, TheViewFollowsTheCursorAndReturnsToTheTopAtTheFinish)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("mot ");
    f.set_text(text.trimmed());
    ASSERT_GT(f.line_count(), 100);
    EXPECT_EQ(f.text_canvas()->yview().first, 0.0);

    const std::size_t n = f.exercise().length();
    for (std::size_t i = 0; i + 1 < n; ++i)
        press(QString::fromUcs4(&f.exercise().text()[i], 1));
    f.redraw();
    const auto [top, bottom] = f.text_canvas()->yview();
    EXPECT_GT(top, 0.5);
    const double content = f.text_canvas()->scrollregion().height();
    EXPECT_LE(f.cursor_line_top() / content, bottom);
    EXPECT_GE(f.cursor_line_top() / content, top);
    EXPECT_NE(f.text_item_at(n - 1), 0);
    EXPECT_EQ(f.text_item_at(0), 0);  // lines far above the view are not on the canvas
    EXPECT_EQ(f.vkb()->next_key(), QStringLiteral("t"));

    press(QStringLiteral("t"));
    f.redraw();
    EXPECT_TRUE(f.exercise().finished());
    EXPECT_EQ(f.text_canvas()->yview().first, 0.0);
    EXPECT_EQ(f.vkb()->next_key(), QString());
    EXPECT_NE(f.text_item_at(0), 0);

    // Scrolling by hand brings the lines into view onto the canvas.
    f.text_canvas()->yview_moveto(0.9);
    EXPECT_NE(f.text_item_at(n - 1), 0);

    // The wheel: one line per notch of 120, nothing for less.
    auto wheel = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent ev(at, f.text_canvas()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.text_canvas(), &ev);
    };
    f.text_canvas()->yview_moveto(0.5);
    const double before = f.text_canvas()->origin().y();
    wheel(-60);
    EXPECT_EQ(f.text_canvas()->origin().y(), before);
    wheel(-120);
    EXPECT_EQ(f.text_canvas()->origin().y() - before, f.line_height());
    wheel(240);
    EXPECT_EQ(before - f.text_canvas()->origin().y(), f.line_height());
}

TEST_F(PracticeTest, AClickOnTheTextGivesTheKeyboardFocusToTheInputField)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    f.font_size_var_lbl()->setFocusPolicy(Qt::StrongFocus);
    f.font_size_var_lbl()->setFocus();
    ASSERT_FALSE(f.input_entry()->hasFocus());
    QTest::mouseClick(f.text_canvas(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(f.input_entry()->hasFocus());
}

TEST_F(PracticeTest, NextKeyOutlineFollowsTheSetting)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("Ab"));
    EXPECT_EQ(f.vkb()->next_key(), QStringLiteral("a"));
    app_->config().set("highlight_next_key", false);
    f.redraw();
    EXPECT_EQ(f.vkb()->next_key(), QString());
}

// ---------------------------------------------------------------------------
// Toolbar and toggles

TEST_F(PracticeTest, FontSizeButtonsStepByTwoWithinTenAndForty)
{
    struct Case {
        int stored;
        bool increase;
        std::vector<int> sizes;  // after each of three clicks
    };
    const Case cases[] = {
        {12, false, {10, 10, 10}},
        {38, true, {40, 40, 40}},
        {15, true, {17, 19, 21}},
        {11, false, {10, 10, 10}},
    };
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("abc"));
    for (const Case& c : cases) {
        app_->config().set("exercise_font_size", c.stored);
        f.apply_exercise_config();
        EXPECT_EQ(f.font_size_var_lbl()->text(), QString::number(c.stored));
        for (int expected : c.sizes) {
            QTest::mouseClick(c.increase ? f.font_plus_btn() : f.font_minus_btn(), Qt::LeftButton);
            EXPECT_EQ(f.exercise_font_size(), expected);
            EXPECT_EQ(app_->config().get_int("exercise_font_size", 0), expected);
            EXPECT_EQ(f.font_size_var_lbl()->text(), QString::number(expected));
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
        app_->config().set("exercise_font_size", stored);
        PracticeFrame& f = make(QStringLiteral("lesson"));
        f.set_text(QStringLiteral("un deux trois"));
        EXPECT_EQ(f.exercise_font_size(), used) << stored;
        EXPECT_EQ(f.font_size_var_lbl()->text(), QString::number(used));
        EXPECT_EQ(char_item(0).font.pointSize(), used);
        press(QStringLiteral("u"), Qt::Key_U);
        f.redraw();
        EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("correct")));
        // Applied from the dialog: the same bounds.
        app_->config().set("exercise_font_size", stored);
        f.apply_exercise_config();
        EXPECT_EQ(f.exercise_font_size(), used);
        EXPECT_NE(f.text_item_at(1), 0);
        delete frame_;
    }
}

TEST_F(PracticeTest, PastingABlankClipboardShowsTheBoxAndKeepsTheExercise)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("ab"));
    type("a");
    ASSERT_NE(f.paste_btn(), nullptr);

    QGuiApplication::clipboard()->setText(QStringLiteral("  \r\n \n\t "));
    EXPECT_EQ(message_box_of([&] { QTest::mouseClick(f.paste_btn(), Qt::LeftButton); }),
              QStringLiteral("Presse-papiers vide|Le presse-papiers ne contient pas de texte."));
    EXPECT_EQ(f.exercise().current_pos(), 1u);
    EXPECT_EQ(f.exercise().text(), std::u32string(U"ab"));

    QGuiApplication::clipboard()->setMimeData(new QMimeData);  // nothing readable as text
    EXPECT_EQ(message_box_of([&] { QTest::mouseClick(f.paste_btn(), Qt::LeftButton); }),
              QStringLiteral("Presse-papiers|Impossible de lire le presse-papiers."));
    EXPECT_EQ(f.exercise().current_pos(), 1u);

    QGuiApplication::clipboard()->setText(QStringLiteral("\r\n  Un\r\ndeux\rtrois  \n"));
    EXPECT_EQ(message_box_of([&] { QTest::mouseClick(f.paste_btn(), Qt::LeftButton); }), QString());
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Texte collé"));
    EXPECT_EQ(f.exercise().text(), std::u32string(U"Un deux trois"));
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);

    // "Recommencer" restarts the pasted text.
    type("Un");
    QTest::mouseClick(f.restart_btn(), Qt::LeftButton);
    EXPECT_EQ(f.exercise().text(), std::u32string(U"Un deux trois"));
    EXPECT_EQ(f.exercise().current_pos(), 0u);
}

TEST_F(PracticeTest, FreePageLoadsItsDefaultTextAfterTwoHundredMilliseconds)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    EXPECT_EQ(f.exercise().length(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.exercise().length() > 0; }, 2000));
    EXPECT_EQ(f.lesson_title_lbl()->text(), QStringLiteral("Pratique libre"));
    EXPECT_TRUE(QString::fromStdU32String(f.exercise().text()).startsWith(QStringLiteral("La pratique régulière")));
    EXPECT_EQ(f.status_lbl()->text(), QStringLiteral("Appuyez sur une touche pour commencer…"));

    // A text pasted before the timer fires is kept.
    delete frame_;
    PracticeFrame& g = make(QStringLiteral("free"));
    g.set_text(QStringLiteral("mon texte"));
    QTest::qWait(300);
    EXPECT_EQ(g.exercise().text(), std::u32string(U"mon texte"));
}

TEST_F(PracticeTest, ALessonFrameWithoutALessonIgnoresKeys)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    EXPECT_EQ(f.paste_btn(), nullptr);
    type("abc");
    EXPECT_EQ(f.exercise().state(), ExerciseState::Ready);
    EXPECT_EQ(f.exercise().total_keystrokes(), 0);
}

TEST_F(PracticeTest, HintsAndTitleTellTheTruth)
{
    PracticeFrame& lesson_frame = make(QStringLiteral("lesson"));
    EXPECT_EQ(lesson_frame.lesson_title_lbl()->text(), QStringLiteral("Choisissez une leçon dans la liste"));
    const Lesson l = lesson(QStringLiteral("abc abc"));
    lesson_frame.load_lesson(l);
    EXPECT_EQ(lesson_frame.lesson_title_lbl()->text(), QStringLiteral("Essai"));

    // The start hint stays until the first key, and comes back with a restart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lesson_frame.input_entry()->hasFocus(); }, 1000));
    EXPECT_TRUE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    type("a");
    EXPECT_FALSE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    type("bc");
    EXPECT_FALSE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    lesson_frame.restart();
    EXPECT_TRUE(lesson_frame.status_lbl()->isVisibleTo(&lesson_frame));
    EXPECT_EQ(lesson_frame.status_lbl()->text(), QStringLiteral("Appuyez sur une touche pour commencer…"));

    // The click hint shows only while typing would not reach the exercise.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lesson_frame.input_entry()->hasFocus(); }, 1000));
    EXPECT_FALSE(lesson_frame.click_hint_shown());
    lesson_frame.restart_btn()->setFocusPolicy(Qt::StrongFocus);
    lesson_frame.restart_btn()->setFocus();
    EXPECT_TRUE(lesson_frame.click_hint_shown());
    QTest::mouseClick(lesson_frame.text_canvas(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_TRUE(lesson_frame.input_entry()->hasFocus());
    EXPECT_FALSE(lesson_frame.click_hint_shown());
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
    ASSERT_GT(frame_->line_count(), 6);

    type(words.c_str());
    ASSERT_TRUE(frame_->result_frame()->isVisibleTo(frame_));
    QApplication::processEvents();
    QApplication::processEvents();

    const Canvas& c = *frame_->text_canvas();
    const int lh = frame_->line_height();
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

TEST_F(PracticeTest, StatisticsToggleHidesAndRestoresTheMetricBarInPlace)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    auto* layout = static_cast<QVBoxLayout*>(f.layout());
    const int bar_index = layout->indexOf(f.metrics_bar());
    EXPECT_EQ(bar_index, layout->indexOf(f.stats_toggle_bar()) + 1);

    QTest::mouseClick(f.stats_toggle_btn(), Qt::LeftButton);
    EXPECT_FALSE(f.metrics_bar()->isVisible());
    EXPECT_EQ(f.stats_toggle_btn()->text(), QStringLiteral("▶  Statistiques"));
    QTest::mouseClick(f.stats_toggle_btn(), Qt::LeftButton);
    EXPECT_TRUE(f.metrics_bar()->isVisible());
    EXPECT_EQ(f.stats_toggle_btn()->text(), QStringLiteral("▼  Statistiques"));
    EXPECT_EQ(layout->indexOf(f.metrics_bar()), bar_index);
    EXPECT_LT(f.stats_toggle_bar()->geometry().bottom(), f.metrics_bar()->geometry().top());
}

TEST_F(PracticeTest, KeyboardToggleIsStored)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    EXPECT_TRUE(f.vkb_container()->isVisible());
    f.vkb_check()->setChecked(false);
    EXPECT_FALSE(f.vkb_container()->isVisible());
    EXPECT_FALSE(app_->config().get_bool("show_vkb", true));

    // A new page starts from the stored choice.
    delete frame_;
    PracticeFrame& g = make(QStringLiteral("lesson"));
    EXPECT_FALSE(g.vkb_check()->isChecked());
    EXPECT_FALSE(g.vkb_container()->isVisible());
}

TEST_F(PracticeTest, FullScreenButtonFollowsTheMainWindowFlag)
{
    PracticeFrame& f = make(QStringLiteral("free"));
    QTest::mouseClick(f.fs_btn(), Qt::LeftButton);
    EXPECT_TRUE(app_->fullscreen());
    EXPECT_EQ(f.fs_btn()->text(), QStringLiteral("✕  Quitter plein écran"));
    EXPECT_EQ(f.fs_btn()->cget(QStringLiteral("bg")).value<QColor>(), app_->colors()["accent"]);
    QTest::mouseClick(f.fs_btn(), Qt::LeftButton);
    EXPECT_FALSE(app_->fullscreen());
    EXPECT_EQ(f.fs_btn()->text(), QStringLiteral("⛶  Plein écran"));
}

TEST_F(PracticeTest, CascadeButtonShowsTheCascadePage)
{
    const Lesson l = lesson(QStringLiteral("ab"));
    PracticeFrame& f = make(QStringLiteral("lesson"), &l);
    QTest::mouseClick(f.cascade_btn(), Qt::LeftButton);
    EXPECT_EQ(app_->current_page(), QStringLiteral("cascade"));
}

// ---------------------------------------------------------------------------
// Appearance

TEST_F(PracticeTest, StaleCursorColourIsReplacedAndWrittenBack)
{
    for (const char* stale : {"#e94560", "#22C55E"}) {
        app_->config().set("exercise_cursor", QString::fromLatin1(stale));
        app_->config().set("exercise_wrong", QStringLiteral("#123456"));
        PracticeFrame& f = make(QStringLiteral("lesson"));
        EXPECT_EQ(f.exercise_color(QStringLiteral("cursor")), QColor(QStringLiteral("#53d8fb")));
        EXPECT_EQ(app_->config().get_string("exercise_cursor", QString()), QStringLiteral("#53d8fb"));
        EXPECT_EQ(f.exercise_color(QStringLiteral("wrong")), QColor(QStringLiteral("#123456")));
        delete frame_;
    }
}

// A read-only settings folder: the stale cursor colour replaced while the page
// is built, then a font size change. No exception leaves the constructor or
// the slot, one message box names the file and the reason for each, and the
// page shows what the store holds; the file keeps its old content.
TEST_F(PracticeTest, UnsavableSettingsAreReportedOnceAndTheFrameKeepsWorking)
{
    app_->config().set("exercise_cursor", QStringLiteral("#e94560"));
    app_->config().set("exercise_font_size", 14);
    const QByteArray before = read_file(config_file());
    const test::UnwritableFolder readonly(app_->config().app_dir());

    PracticeFrame* built = nullptr;
    const QStringList at_start = message_boxes_of([&] { EXPECT_NO_THROW(built = &make(QStringLiteral("lesson"))); });
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(at_start.size(), 1) << at_start.join(u'\n').toStdString();
    EXPECT_TRUE(at_start[0].startsWith(QStringLiteral("Réglages non enregistrés|"))) << at_start[0].toStdString();
    EXPECT_TRUE(at_start[0].contains(QDir::toNativeSeparators(config_file()))) << at_start[0].toStdString();
    EXPECT_EQ(built->exercise_color(QStringLiteral("cursor")), QColor(QStringLiteral("#53d8fb")));
    EXPECT_EQ(app_->config().get_string("exercise_cursor", QString()), QStringLiteral("#53d8fb"));

    const QStringList on_click =
        message_boxes_of([&] { EXPECT_NO_THROW(QTest::mouseClick(built->font_plus_btn(), Qt::LeftButton)); });
    ASSERT_EQ(on_click.size(), 1) << on_click.join(u'\n').toStdString();
    EXPECT_TRUE(on_click[0].startsWith(QStringLiteral("Réglages non enregistrés|")));
    EXPECT_EQ(built->exercise_font_size(), 16);
    EXPECT_EQ(built->font_size_var_lbl()->text(), QStringLiteral("16"));
    EXPECT_EQ(app_->config().get_int("exercise_font_size", 0), 16);
    EXPECT_EQ(read_file(config_file()), before);
}

TEST_F(PracticeTest, ApplyExerciseConfigRecoloursTheText)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    f.set_text(QStringLiteral("ab"));
    app_->config().set("exercise_pending", QStringLiteral("#010203"));
    app_->config().set("exercise_bg", QStringLiteral("#0a0b0c"));
    f.apply_exercise_config();
    EXPECT_EQ(char_item(1).fill, QColor(QStringLiteral("#010203")));
    EXPECT_EQ(f.text_canvas()->background(), QColor(QStringLiteral("#0a0b0c")));
}

TEST(KeySound, OnlyOnWindowsAndOnlyWhenOn)
{
    EXPECT_FALSE(key_beep_for(false, true, SoundPlatform::Windows).has_value());
    EXPECT_FALSE(key_beep_for(true, true, SoundPlatform::Other).has_value());
    const auto right = key_beep_for(true, true, SoundPlatform::Windows);
    const auto wrong = key_beep_for(true, false, SoundPlatform::Windows);
    ASSERT_TRUE(right && wrong);
    EXPECT_EQ(right->frequency, 880);
    EXPECT_EQ(right->duration_ms, 30);
    EXPECT_EQ(wrong->frequency, 220);
    EXPECT_EQ(wrong->duration_ms, 80);
}
