// The exercise text on its own, without the application: an Exercise, the
// view in a plain window, keys given to the exercise and the view told what
// changed, as the practice page does.

#include "ui/practice/exercise_text_view.h"

#include "core/practice/exercise.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/key_mapping.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <map>

using namespace clavora;

namespace {

const ExerciseColours COLOURS{QColor(QStringLiteral("#101010")), QColor(QStringLiteral("#202020")),
                              QColor(QStringLiteral("#303030")), QColor(QStringLiteral("#404040")),
                              QColor(QStringLiteral("#505050")), QColor(QStringLiteral("#606060"))};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_.resize(900, 400);
        auto* layout = new QVBoxLayout(&host_);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new ExerciseTextView(
            &host_, exercise_, [this] { return family_; }, QStringLiteral("#000000"), QStringLiteral("#333333"));
        view_->set_look(COLOURS, 14, false);
        layout->addWidget(view_);
        host_.show();
        QApplication::processEvents();
    }

    void set_text(const QString& text)
    {
        exercise_.set_text(text);
        view_->text_changed();
        view_->redraw();
    }
    // One key as the page hands it over; the redraw waits for the end of the turn.
    void key(char32_t ch)
    {
        now_ += 0.2;
        const KeyOutcome outcome = exercise_.on_key(QString::fromUcs4(&ch, 1), key_name_for_character(ch));
        if (outcome.accepted())
            view_->changed_from(exercise_.current_pos() - 1);
    }
    void backspace()
    {
        if (exercise_.on_backspace())
            view_->changed_from(exercise_.current_pos());
    }
    void end_of_turn() { QCoreApplication::sendPostedEvents(view_, QEvent::MetaCall); }

    const CanvasItem& item(std::size_t index) const
    {
        static const CanvasItem none;
        const CanvasItem* it = view_->canvas()->item(view_->text_item_at(index));
        return it ? *it : none;
    }

    double now_ = 10.0;
    QString family_ = QStringLiteral("DejaVu Sans");
    Exercise exercise_{[this] { return now_; }};
    QWidget host_;
    ExerciseTextView* view_ = nullptr;
};

}  // namespace

// Each character in the look of its state: typed right or wrong, the cursor
// in bold, pending; a space shows as a blank, as "_" under the cursor, and as
// "·" in both places when spaces are shown.
TEST_F(TextViewTest, EachCharacterShowsItsState)
{
    struct Case {
        const char* typed;  // keys given before the check
        bool spaces;
        std::size_t index;
        const char* glyph;
        QColor colour;
        bool bold;
    };
    const Case cases[] = {
        {"", false, 0, "a", COLOURS.cursor, true},  {"", false, 1, "b", COLOURS.pending, false},
        {"a", false, 0, "a", COLOURS.correct, false}, {"x", false, 0, "a", COLOURS.wrong, false},
        {"ab", false, 2, "_", COLOURS.cursor, true},  {"ab", true, 2, "·", COLOURS.cursor, true},
        {"abx", false, 2, " ", COLOURS.wrong, false}, {"abx", true, 2, "·", COLOURS.wrong, false},
        {"ab ", false, 2, " ", COLOURS.correct, false}, {"", false, 2, " ", COLOURS.pending, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + std::to_string(c.index) + (c.spaces ? " with spaces" : ""));
        view_->set_show_spaces(c.spaces);
        set_text(QStringLiteral("ab cd"));
        for (const char* p = c.typed; *p; ++p)
            key(char32_t(*p));
        view_->redraw();
        EXPECT_EQ(item(c.index).text, QString::fromUtf8(c.glyph));
        EXPECT_EQ(item(c.index).fill, c.colour);
        EXPECT_EQ(item(c.index).font.bold(), c.bold);
    }
}

// Keys of one turn share one redraw at its end; until then the canvas shows
// the state before them.
TEST_F(TextViewTest, KeysOfOneTurnShareTheRedrawAtItsEnd)
{
    QSignalSpy redrawn(view_, &ExerciseTextView::redrawn);
    set_text(QStringLiteral("abcd"));
    ASSERT_EQ(redrawn.count(), 1);
    key(U'a');
    key(U'b');
    EXPECT_EQ(item(0).fill, COLOURS.cursor);
    end_of_turn();
    EXPECT_EQ(redrawn.count(), 2);
    EXPECT_EQ(item(0).fill, COLOURS.correct);
    EXPECT_EQ(item(1).fill, COLOURS.correct);
    EXPECT_EQ(item(2).fill, COLOURS.cursor);
    // An immediate redraw covers the one scheduled.
    key(U'c');
    view_->redraw();
    end_of_turn();
    EXPECT_EQ(redrawn.count(), 3);
}

// A key alters the items of the characters it changed and keeps every other
// item, on its line and elsewhere.
TEST_F(TextViewTest, AKeyKeepsTheItemsOfTheCharactersItDidNotChange)
{
    family_ = QStringLiteral("DejaVu Sans Mono");  // bold as wide as normal: no line moves
    set_text(QStringLiteral("mot ").repeated(200).trimmed());
    ASSERT_GT(view_->line_count(), 3);
    for (char32_t ch : std::u32string(U"mot mo"))
        key(ch);
    view_->redraw();
    std::map<std::size_t, int> ids;
    for (std::size_t i = 0; i < exercise_.length(); ++i)
        if (const int id = view_->text_item_at(i))
            ids[i] = id;
    ASSERT_GT(ids.size(), 100u);
    key(U't');
    view_->redraw();
    for (const auto& [index, id] : ids)
        EXPECT_EQ(view_->text_item_at(index), id) << index;
    EXPECT_EQ(item(6).fill, COLOURS.correct);
    EXPECT_EQ(item(7).fill, COLOURS.cursor);
}

TEST_F(TextViewTest, LinesAreTheFontSizeTimesOnePointNineApart)
{
    const std::pair<int, int> cases[] = {{10, 19}, {14, 26}, {23, 43}, {40, 76}};
    for (const auto& [size, height] : cases) {
        view_->set_font_size(size);
        set_text(QStringLiteral("un deux trois ").repeated(80));
        EXPECT_EQ(view_->line_height(), height) << size;
        EXPECT_EQ(item(0).font.pointSize(), size);
        // The first character of the fourth line.
        std::size_t first = 0;
        while (first < exercise_.length() && item(first).coords.value(0).y() != ExerciseTextView::TOP + 3 * height)
            ++first;
        ASSERT_LT(first, exercise_.length()) << size;
        EXPECT_EQ(item(first).coords.value(0).x(), ExerciseTextView::LEFT) << size;
    }
}

TEST_F(TextViewTest, OnlyALeftClickIsAnnounced)
{
    set_text(QStringLiteral("abc"));
    QSignalSpy clicked(view_, &ExerciseTextView::clicked);
    QTest::mouseClick(view_->canvas(), Qt::RightButton, {}, QPoint(30, 20));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(view_->canvas(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(TextViewTest, ALongWordStartsANewLineAndRunsPastTheMargin)
{
    const int width = view_->canvas()->width();
    ASSERT_GT(width, 300);
    const QString long_word(400, u'm');
    set_text(QStringLiteral("aa ") + long_word + QStringLiteral(" cc"));
    const int lh = int(view_->font_size() * 1.9);

    EXPECT_EQ(item(0).coords.at(0), QPointF(14, 16));
    EXPECT_EQ(item(3).coords.at(0), QPointF(14, 16 + lh));  // the word moved down
    EXPECT_GT(item(402).coords.at(0).x(), width);           // and overflows
    EXPECT_EQ(item(402).coords.at(0).y(), 16 + lh);
    EXPECT_EQ(item(404).coords.at(0), QPointF(14, 16 + 2 * lh));

    // First word of the text: it stays on the first line.
    set_text(long_word + QStringLiteral(" cc"));
    EXPECT_EQ(item(0).coords.at(0), QPointF(14, 16));
    EXPECT_EQ(item(399).coords.at(0).y(), 16);
    EXPECT_EQ(item(401).coords.at(0).y(), 16 + lh);
}

// After any mix of keys, erasures and coalesced redraws, the line-by-line
// redraw shows exactly what a full redraw of the same state shows.
TEST_F(TextViewTest, IncrementalRedrawMatchesAFullRedraw)
{
    family_ = QStringLiteral("DejaVu Sans");  // bold is wider
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("mot%1 wide%2 ").arg(i).arg(i * 7);
    set_text(text);
    const std::u32string t = exercise_.text();

    auto snapshot = [&] {
        QStringList out;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const CanvasItem& it = item(i);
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
    for (int step = 0; step < 400 && !exercise_.finished(); ++step) {
        const std::size_t pos = exercise_.current_pos();
        const unsigned r = rnd() % 10;
        if (r == 0)
            backspace();
        else if (r == 1)
            key(U'#');
        else
            key(t[pos]);
        const unsigned redraw = rnd() % 6;
        if (redraw == 0)
            view_->redraw();
        else if (redraw == 1)
            end_of_turn();
        if (step % 50 == 49) {
            view_->redraw();
            const QStringList incremental = snapshot();
            view_->redraw_all();
            ASSERT_EQ(incremental, snapshot()) << "step " << step;
        }
    }
}

// A long text: only the lines near the view are on the canvas; the view
// follows the cursor, scrolling brings the lines it shows, and the wheel
// moves one line per notch of 120.
TEST_F(TextViewTest, OnlyTheLinesNearTheViewAreDrawn)
{
    set_text(QStringLiteral("mot ").repeated(3000).trimmed());
    ASSERT_GT(view_->line_count(), 100);
    const std::size_t n = exercise_.length();
    EXPECT_NE(view_->text_item_at(0), 0);
    EXPECT_EQ(view_->text_item_at(n - 1), 0);
    for (std::size_t i = 0; i + 1 < n; ++i)
        key(exercise_.text()[i]);
    view_->redraw();
    const auto [top, bottom] = view_->canvas()->yview();
    const double content = view_->canvas()->scrollregion().height();
    EXPECT_GT(top, 0.5);
    EXPECT_LE(view_->cursor_line_top() / content, bottom);
    EXPECT_GE(view_->cursor_line_top() / content, top);
    EXPECT_NE(view_->text_item_at(n - 1), 0);
    EXPECT_EQ(view_->text_item_at(0), 0);

    view_->canvas()->yview_moveto(0.0);
    EXPECT_NE(view_->text_item_at(0), 0);
    auto wheel = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent ev(at, view_->canvas()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view_->canvas(), &ev);
    };
    view_->canvas()->yview_moveto(0.5);
    const double before = view_->canvas()->origin().y();
    wheel(-60);
    EXPECT_EQ(view_->canvas()->origin().y(), before);
    wheel(-120);
    EXPECT_EQ(view_->canvas()->origin().y() - before, view_->line_height());
}
