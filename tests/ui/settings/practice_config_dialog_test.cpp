// The exercise appearance dialog: themes, the preview, Apply storing the values
// and refreshing the practice frames, refusal of unusable values, Cancel.
#include "ui/shell/shell_test_support.h"

#include "support/ask_script.h"

#include "core/config.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/practice/practice_frame.h"
#include "ui/settings/practice_config_dialog.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include "support/click.h"

using namespace clavora;
using clavora::testing::click;
using clavora::testing::ShellTest;

namespace {

// Replaces the text of a field as typed by the learner.
void retype(QWidget* field, const QString& text)
{
    // Key events go through the field's own input handling, unlike a direct setText(). Selecting
    // all and deleting first makes the new text replace the old one instead of being added to it;
    // with an empty `text` the field is simply left empty.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Each test gets a fresh dialog opened for the lessons page's practice frame. The free page's
// frame is fetched too, as a second frame that the dialog was not given, to show how far Apply
// reaches.
class DialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        frame_ = app().page<LessonSelector>(QStringLiteral("lessons"))->practice();
        free_ = app().page<PracticeFrame>(QStringLiteral("free"));
        dialog_ = std::make_unique<PracticeConfigDialog>(&app(), app(), frame_);
        dialog_->show();
    }
    void TearDown() override { dialog_.reset(); }
    // Raw bytes let a test prove that nothing at all was written, not just that one key is
    // unchanged. A file that cannot be opened reads as empty, so the comparison also works when no
    // settings file exists yet.
    QByteArray config_bytes()
    {
        QFile f(app().config().config_path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    FlatButton* button(const char* name) { return dialog_->findChild<FlatButton*>(QString::fromLatin1(name)); }

    PracticeFrame* frame_ = nullptr;
    PracticeFrame* free_ = nullptr;
    // Owned here, while the two frames above are borrowed from their pages and never deleted by
    // the fixture.
    std::unique_ptr<PracticeConfigDialog> dialog_;
};

}  // namespace

TEST_F(DialogTest, ThemeThenApplyStoresItAndRepaintsEveryPracticeFrame)
{
    click(dialog_->theme_button(1));  // "Noir sur blanc"
    // The theme must already show in the field and its swatch before Apply is clicked.
    EXPECT_EQ(dialog_->color_entry(QStringLiteral("exercise_bg"))->text(), QStringLiteral("#ffffff"));
    EXPECT_TRUE(dialog_->color_swatch(QStringLiteral("exercise_bg"))->styleSheet().contains(QStringLiteral("#ffffff")));
    click(button("exercise_apply"));

    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dialog_->parent_frame(), frame_);
    const Config& cfg = app().config();
    // Keys and theme values are parallel arrays: the value at index i belongs to the key at index
    // i. The empty fallback keeps a missing key from passing as a stored colour.
    for (std::size_t i = 0; i < EXERCISE_COLOR_KEYS.size(); ++i)
        EXPECT_EQ(cfg.get_string(QLatin1String(EXERCISE_COLOR_KEYS[i]), QString()),
                  QString::fromLatin1(EXERCISE_THEMES[1].values[i]))
            << EXERCISE_COLOR_KEYS[i];
    // Frames name their colours without the "exercise_" prefix used by the settings keys.
    for (PracticeFrame* f : {frame_, free_}) {
        EXPECT_EQ(f->exercise_color(QStringLiteral("bg")), QColor(QStringLiteral("#ffffff")));
        EXPECT_EQ(f->exercise_color(QStringLiteral("cursor")), QColor(QStringLiteral("#0066cc")));
        EXPECT_EQ(f->text_view()->canvas()->background(), QColor(QStringLiteral("#ffffff")));
    }
}

TEST_F(DialogTest, TypedSizeAndFamilyAreStored)
{
    retype(dialog_->size_spin(), QStringLiteral("15"));
    dialog_->family_combo()->setCurrentText(QStringLiteral("DejaVu Sans Mono"));
    click(button("exercise_apply"));
    // The fallback 0 differs from 15, so a key that was never stored fails the check.
    EXPECT_EQ(app().config().get_int("exercise_font_size", 0), 15);
    EXPECT_EQ(app().config().get_string("font_family", QString()), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(frame_->exercise_font_size(), 15);
}

TEST_F(DialogTest, UnusableValuesAreRefusedAndNothingIsStored)
{
    // The colours cover five digits, seven digits, a last digit that is not hexadecimal, and
    // "red", a name QColor itself would accept. Each message must quote the text exactly as typed,
    // even when it is empty.
    struct Case {
        const char* field;  // a colour key, or "size"
        const char* typed;
        const char* message_part;
    } cases[] = {
        {"size", "5", "«5»"},
        {"size", "", "«»"},
        {"exercise_bg", "#12345", "«#12345»"},
        {"exercise_wrong", "red", "«red»"},
        {"exercise_cursor", "#12345g", "«#12345g»"},
        {"exercise_text", "#1234567", "«#1234567»"},
    };
    // Taken once, before the loop, so a write made by any case also fails the later ones.
    const QByteArray before = config_bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool size = QLatin1String(c.field) == QLatin1String("size");
        QWidget* field =
            size ? static_cast<QWidget*>(dialog_->size_spin()) : dialog_->color_entry(QString::fromLatin1(c.field));
        // Remembered so that the field can be restored at the end of the case; otherwise the next
        // case would start with two unusable values.
        const QString kept = size ? dialog_->size_spin()->text() : static_cast<QLineEdit*>(field)->text();
        retype(field, QString::fromLatin1(c.typed));
        QStringList seen;
        {
            // The script must exist before apply() runs, as it answers the warning. The texts are
            // copied out because `seen` is read after the script is gone.
            clavora::testing::AskScript script({clavora::testing::ok(ask::Kind::Warning)});
            EXPECT_FALSE(dialog_->apply());
            for (const ask::Request& r : script.asked())
                seen << r.text;
        }
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen[0].contains(QString::fromUtf8(c.message_part))) << seen[0].toStdString();
        EXPECT_EQ(config_bytes(), before);
        EXPECT_TRUE(dialog_->isVisible());
        retype(field, kept);
    }
    // Spaces around a colour are forgiven.
    retype(dialog_->color_entry(QStringLiteral("exercise_bg")), QStringLiteral("  #ABCDEF "));
    // Trimmed and put in lower case: "  #ABCDEF " is stored as "#abcdef".
    EXPECT_TRUE(dialog_->apply());
    EXPECT_EQ(app().config().get_string("exercise_bg", QString()), QStringLiteral("#abcdef"));
}

TEST_F(DialogTest, PreviewShowsEachStateAndKeepsTheLastValidColour)
{
    retype(dialog_->size_spin(), QStringLiteral("14"));
    Canvas* preview = dialog_->preview();
    // Looks the items up again at each call, so it sees the preview as last redrawn.
    auto sample_fills = [&] {
        std::vector<QColor> fills;
        for (ItemId id : preview->find_withtag(QStringLiteral("sample")))
            fills.push_back(preview->item(id)->fill);
        return fills;
    };
    const QString sample = QStringLiteral("Vive la dactylographie !");
    std::vector<QColor> fills = sample_fills();
    // One canvas item per character, spaces included: 24 for this sentence.
    ASSERT_EQ(fills.size(), std::size_t(sample.size()));
    const QColor correct(QStringLiteral("#4ecca3")), wrong(QStringLiteral("#ff6b6b")),
        cursor(QStringLiteral("#53d8fb")), pending(QStringLiteral("#8892a4"));
    for (std::size_t i = 0; i < fills.size(); ++i) {
        // Items 0 to 4 ("Vive ") are correct, 5 ("l") is wrong, 6 ("a") is under the cursor, and 7
        // to 23 are still to be typed.
        const QColor expected = i < 5 ? correct : i == 5 ? wrong : i == 6 ? cursor : pending;
        EXPECT_EQ(fills[i], expected) << i;
    }
    const auto bar = preview->find_withtag(QStringLiteral("cursor_bar"));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(preview->item(bar[0])->fill, cursor);

    // Half-typed colour: the swatch and the preview keep the last valid one.
    retype(dialog_->color_entry(QStringLiteral("exercise_correct")), QStringLiteral("#12"));
    EXPECT_EQ(sample_fills()[0], correct);
    EXPECT_TRUE(dialog_->color_swatch(QStringLiteral("exercise_correct"))->styleSheet().contains(correct.name()));
    // Added to the "#12" already there, this completes "#123456", and the preview follows without
    // Apply.
    QTest::keyClicks(dialog_->color_entry(QStringLiteral("exercise_correct")), QStringLiteral("3456"));
    EXPECT_EQ(sample_fills()[0], QColor(QStringLiteral("#123456")));

    // A size that is not a number leaves the preview empty.
    retype(dialog_->size_spin(), QString());
    EXPECT_EQ(preview->item_count(), 0);
}

TEST_F(DialogTest, NarrowPreviewWrapsInsideWords)
{
    retype(dialog_->size_spin(), QStringLiteral("40"));
    dialog_->preview()->resize(160, dialog_->preview()->height());
    // Characters on one row share the same y, so the number of distinct values is the number of
    // rows.
    QSet<qreal> rows;
    for (ItemId id : dialog_->preview()->find_withtag(QStringLiteral("sample")))
        rows.insert(dialog_->preview()->item(id)->coords.at(0).y());
    EXPECT_GE(rows.size(), 3);
}

TEST_F(DialogTest, CancelAfterAThemeChangesNothing)
{
    const QByteArray before = config_bytes();
    const QColor bg = frame_->exercise_color(QStringLiteral("bg"));
    click(dialog_->theme_button(3));
    click(button("exercise_cancel"));
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(config_bytes(), before);
    // The frame is checked as well as the file, since a theme could repaint it without storing
    // anything.
    EXPECT_EQ(frame_->exercise_color(QStringLiteral("bg")), bg);
}

// The settings page's button opens the dialog for the lessons page's frame.
TEST(PracticeConfigDialogFromSettings, TargetsTheLessonsPracticeFrame)
{
    // Declared before the application so that it is in place when the application starts and
    // outlives it.
    clavora::testing::ScopedHome home;
    ClavoraApp app;
    PracticeFrame* target = nullptr;
    QString title;
    // Runs while the modal dialog is open. What the test needs is copied out before reject()
    // closes the dialog and lets open_exercise_config() return.
    clavora::testing::AskScript script({clavora::testing::dialog([&](QDialog& modal) {
        auto* d = qobject_cast<PracticeConfigDialog*>(&modal);
        ASSERT_NE(d, nullptr);
        target = d->parent_frame();
        title = d->windowTitle();
        d->reject();
    })});
    app.open_exercise_config();
    EXPECT_EQ(target, app.page<LessonSelector>(QStringLiteral("lessons"))->practice());
    EXPECT_EQ(title, QStringLiteral("Configuration de l'exercice"));
}
