// The questions put to the learner: each kind's box (icon, buttons in the
// interface language, default and Escape answers), the plain-text rule for
// texts that come from paths and names, the file choosers, and the scripted
// answers tests use in their place.
#include "ui/ask/ask.h"

#include "support/ask_script.h"

#include "core/i18n.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace clavora {
namespace {

using ask::Kind;
using ask::Reply;
using ask::Tone;
using testing::AskScript;

// Texts come in the order the box lists its buttons, mnemonic "&" included; a caller that compares
// them must allow for both.
QStringList button_texts(const QMessageBox& box)
{
    QStringList out;
    for (QAbstractButton* b : box.buttons())
        out << b->text();
    return out;
}

// Matches the whole text, "&" included, and gives null when no button has it. It suits the
// translated question buttons, not Qt's own OK, whose text varies.
QPushButton* button_labelled(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// Runs `with_box` on the box once it is shown by `ask` (from the modal loop's
// first turn, so no polling) and returns what `ask` returned.
template <typename Ask>
auto on_modal(const std::function<void(QMessageBox&)>& with_box, Ask ask)
{
    bool seen = false;
    // Must be queued before ask is called: ask does not return until the box closes, so nothing
    // placed after it could press a button. Capturing locals by reference works because this
    // function is still blocked in ask when the timer fires.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;  // `seen` stays false and the box stays open: the test fails below
        seen = true;
        // The callback has to close the box, since that is what lets ask return.
        with_box(*box);
    });
    // The result is kept in a variable, so an ask that returns nothing must be wrapped in one that
    // returns a value.
    const auto result = ask();
    EXPECT_TRUE(seen) << "no modal box was shown";
    return result;
}

// The language is shared by the whole program. It is set before each test because the expected
// texts are French, and put back afterwards because a test may end in another one.
class AskTest : public ::testing::Test {
protected:
    void SetUp() override { set_language(QStringLiteral("fr")); }
    void TearDown() override { set_language(QStringLiteral("fr")); }
};

TEST_F(AskTest, EachKindHasItsIconAndButtons)
{
    // The tone matters for the yes/no rows: the same question carries the question icon or the
    // warning icon. The one-button rows take their icon from the kind, although their tone is
    // Question.
    const struct {
        Kind kind;
        Tone tone;
        QMessageBox::Icon icon;
        QStringList buttons;
    } cases[] = {
        {Kind::Information, Tone::Question, QMessageBox::Information, {QStringLiteral("&OK")}},
        {Kind::Warning, Tone::Question, QMessageBox::Warning, {QStringLiteral("&OK")}},
        {Kind::Error, Tone::Question, QMessageBox::Critical, {QStringLiteral("&OK")}},
        {Kind::YesNo, Tone::Question, QMessageBox::Question, {QStringLiteral("Oui"), QStringLiteral("Non")}},
        {Kind::YesNo, Tone::Warning, QMessageBox::Warning, {QStringLiteral("Oui"), QStringLiteral("Non")}},
        {Kind::YesNoCancel,
         Tone::Question,
         QMessageBox::Question,
         {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Annuler")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::kind_name(c.kind).toStdString() + (c.tone == Tone::Warning ? " warning" : ""));
        // make_box only builds the box, so its properties can be read without showing it or
        // running an event loop.
        const auto box = ask::make_box(nullptr, {c.kind, QStringLiteral("Titre"), QStringLiteral("Texte"), c.tone});
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Titre"));
        EXPECT_EQ(box->text(), QStringLiteral("Texte"));
        QStringList texts = button_texts(*box);
        // Qt's own OK reads "OK" or "&OK" depending on the platform theme.
        texts.replaceInStrings(QStringLiteral("&"), QString());
        QStringList wanted = c.buttons;
        wanted.replaceInStrings(QStringLiteral("&"), QString());
        // The order of the buttons follows the platform's layout, so both lists are sorted and
        // only their contents are compared.
        texts.sort();
        wanted.sort();
        EXPECT_EQ(texts, wanted);
    }
}

TEST_F(AskTest, QuestionButtonsSpeakTheInterfaceLanguage)
{
    const struct {
        const char* language;
        QStringList buttons;  // yes, no, cancel
    } cases[] = {
        {"fr", {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Annuler")}},
        {"en", {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}},
        {"de", {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the box is made, because the texts are read from a box built after the
        // change.
        set_language(QString::fromLatin1(c.language));
        const auto box = ask::make_box(nullptr, {Kind::YesNoCancel, QStringLiteral("T"), QStringLiteral("?")});
        ASSERT_EQ(box->buttons().size(), 3);
        // Checking the role ties each word to its meaning: "Ja" and "Nein" exchanged would pass a
        // comparison of texts alone. A missing label gives a null button, whose role is
        // InvalidRole, so the check fails without a crash.
        EXPECT_EQ(box->buttonRole(button_labelled(*box, c.buttons[0])), QMessageBox::YesRole);
        EXPECT_EQ(box->buttonRole(button_labelled(*box, c.buttons[1])), QMessageBox::NoRole);
        EXPECT_EQ(box->buttonRole(button_labelled(*box, c.buttons[2])), QMessageBox::RejectRole);
    }
}

// A path or a name that looks like markup is shown as written, in every kind
// of box, also in the box the program really shows.
TEST_F(AskTest, TextsAreShownAsWritten)
{
    // Mixes a complete tag, a bare ampersand and a tag left open. With Qt's automatic format, text
    // like this could be taken for rich text and lose its tags on screen.
    const QString path = QStringLiteral("/home/zoé/<b>x</b> & <i>y.pdf");
    for (const Kind kind : {Kind::Information, Kind::Warning, Kind::Error, Kind::YesNo, Kind::YesNoCancel}) {
        SCOPED_TRACE(testing::kind_name(kind).toStdString());
        const auto box = ask::make_box(nullptr, {kind, QStringLiteral("<b>x"), path});
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("<b>x"));
    }
    QString shown;
    // Starts as a format other than the expected one, so the last check cannot pass unless the
    // label was really read.
    Qt::TextFormat format = Qt::AutoText;
    on_modal(
        [&](QMessageBox& box) {
            // This is the object name Qt gives the label holding a message box's text; reading it
            // checks what is displayed and not just the box's properties.
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            shown = label->text();
            format = label->textFormat();
            box.button(QMessageBox::Ok)->click();
        },
        [&] {
            ask::error(nullptr, QStringLiteral("Erreur"), path);
            // The value means nothing; on_modal needs one to store.
            return 0;
        });
    EXPECT_EQ(shown, path);
    EXPECT_EQ(format, Qt::PlainText);
}

// The learner's answer by button or Escape; the safe answer is the default.
TEST_F(AskTest, QuestionsReturnTheButtonPressedAndEscapeIsTheSafeAnswer)
{
    // For both kinds Escape must give the same answer as the default button: No when there are two
    // choices, Cancel when there are three.
    const struct {
        Kind kind;
        const char* press;  // a button's text, or "Escape"
        Reply reply;
    } cases[] = {
        {Kind::YesNo, "Oui", Reply::Yes},
        {Kind::YesNo, "Non", Reply::No},
        {Kind::YesNo, "Escape", Reply::No},
        {Kind::YesNoCancel, "Oui", Reply::Yes},
        {Kind::YesNoCancel, "Non", Reply::No},
        {Kind::YesNoCancel, "Annuler", Reply::Cancel},
        {Kind::YesNoCancel, "Escape", Reply::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::kind_name(c.kind).toStdString() + " " + c.press);
        QString default_text;
        const auto press = [&](QMessageBox& box) {
            // Read before the press, while the box is still open. Without a default button the
            // text stays empty and the check after the table's call fails.
            default_text = box.defaultButton() ? box.defaultButton()->text() : QString();
            if (QLatin1String(c.press) == QLatin1String("Escape"))
                QTest::keyClick(&box, Qt::Key_Escape);
            else if (QPushButton* b = button_labelled(box, QString::fromUtf8(c.press)))
                b->click();
        };
        Reply reply{};
        // yes_no answers with a bool, so it is turned into a Reply to let one table serve both
        // kinds. Escape gives false and so counts as No.
        if (c.kind == Kind::YesNo)
            reply = on_modal(press, [] { return ask::yes_no(nullptr, QStringLiteral("T"), QStringLiteral("?")); })
                        ? Reply::Yes
                        : Reply::No;
        else
            reply =
                on_modal(press, [] { return ask::yes_no_cancel(nullptr, QStringLiteral("T"), QStringLiteral("?")); });
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(default_text, c.kind == Kind::YesNo ? QStringLiteral("Non") : QStringLiteral("Annuler"));
    }
}

// The save chooser shows its title, filters and proposed name, and adds the
// default suffix to a name typed without one; a cancelled chooser gives no path.
TEST_F(AskTest, FileChoosersTakeTheirSettingsAndGiveThePathChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList filters{QStringLiteral("PDF (*.pdf)"), QStringLiteral("Tous les fichiers (*)")};
    QString title;
    QStringList shown_filters;
    QString proposed;
    QString suffix;
    // Queued before save_file for the same reason as in on_modal: the call blocks until the
    // chooser closes. The settings are copied out here because the chooser is not available to the
    // test afterwards.
    QTimer::singleShot(0, qApp, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        title = chooser->windowTitle();
        shown_filters = chooser->nameFilters();
        // value(0) gives an empty string when nothing is proposed, where indexing an empty list
        // would not be valid.
        proposed = chooser->selectedFiles().value(0);
        suffix = chooser->defaultSuffix();
        // The name Qt's own file dialog gives its name field. A native system chooser has no such
        // child, so this test depends on the Qt dialog being the one shown.
        auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Typed without a suffix on purpose: "bilan" with the default suffix "pdf" must come back
        // as "bilan.pdf". The folder is new, so no such file exists and no overwrite question can
        // get in the way.
        edit->setText(dir.filePath(QStringLiteral("bilan")));
        // accept is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    const QString chosen = ask::save_file(
        nullptr, {QStringLiteral("Enregistrer"), QStringLiteral("r.pdf"), dir.path(), filters, QStringLiteral("pdf")});
    EXPECT_EQ(title, QStringLiteral("Enregistrer"));
    EXPECT_EQ(shown_filters, filters);
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("r.pdf")));
    EXPECT_EQ(suffix, QStringLiteral("pdf"));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("bilan.pdf")));

    // AnyFile is not the expected mode, so the check proves that the chooser was reached and set
    // to pick folders.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString start;
    QTimer::singleShot(0, qApp, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        mode = chooser->fileMode();
        start = chooser->directory().absolutePath();
        // Cancels the chooser, which must come back as an empty path.
        chooser->reject();
    });
    EXPECT_TRUE(ask::folder(nullptr, QStringLiteral("Dossier"), dir.path()).isEmpty());
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
}

// Scripted answers: given in order, each question noted, no window shown.
TEST_F(AskTest, AScriptAnswersInOrderAndNotesTheQuestions)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Fenêtre"));
    // The answers are used in this order and each is for one kind of question, so the list and the
    // calls below must change together. The empty path for the open chooser plays a cancelled one.
    AskScript script({testing::ok(Kind::Warning), testing::yes(), testing::no(Kind::YesNoCancel),
                      testing::choose(Kind::SaveFile, QStringLiteral("/tmp/a.pdf")),
                      testing::choose(Kind::OpenFile, QString()), testing::dialog([](QDialog& d) { d.accept(); })});
    ask::warning(nullptr, QStringLiteral("W"), QStringLiteral("<b>x"));
    EXPECT_TRUE(ask::yes_no(nullptr, QStringLiteral("Q"), QStringLiteral("?"), Tone::Warning));
    EXPECT_EQ(ask::yes_no_cancel(nullptr, QStringLiteral("C"), QStringLiteral("??")), Reply::No);
    EXPECT_EQ(
        ask::save_file(nullptr, {QStringLiteral("S"), QStringLiteral("r.pdf"), QStringLiteral("/home/z"), {}, {}}),
        QStringLiteral("/tmp/a.pdf"));
    EXPECT_TRUE(ask::open_file(nullptr, {QStringLiteral("O"), {}, QStringLiteral("/home/z"), {}, {}}).isEmpty());
    // No one closes this dialog by hand: the scripted function accepts it, and exec reports that
    // result.
    EXPECT_EQ(ask::exec(dialog), QDialog::Accepted);
    EXPECT_TRUE(script.done());
    // A note is the title, a bar, then the text. File choosers note the folder, with the proposed
    // name added when there is one: "/home/z" and "r.pdf" give "/home/z/r.pdf". A dialog notes its
    // class name.
    EXPECT_EQ(script.seen(), (QStringList{QStringLiteral("W|<b>x"), QStringLiteral("Q|?"), QStringLiteral("C|??"),
                                          QStringLiteral("S|/home/z/r.pdf"), QStringLiteral("O|/home/z"),
                                          QStringLiteral("Fenêtre|QDialog")}));
    // The notes leave out the tone, so it is read from the recorded question; index 1 is the
    // yes/no one.
    EXPECT_EQ(script.asked()[1].tone, Tone::Warning);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A question the script did not expect, or an answer it kept, fails the test
// loudly; the unexpected question gets the safe answer.
TEST_F(AskTest, AScriptFailsOnAnUnexpectedQuestionAndAnUnusedAnswer)
{
    // Each script is created inside its function because leftover answers are reported when it is
    // destroyed, and that must happen while failures are being collected.
    const struct {
        const char* name;
        std::function<void()> run;
        QStringList failures;  // a part of each failure's message, in order
    } cases[] = {
        {"no answer left",
         [] {
             AskScript script;
             EXPECT_FALSE(ask::yes_no(nullptr, QStringLiteral("Quitter"), QStringLiteral("Quitter Clavora ?")));
         },
         {QStringLiteral("unexpected yes/no question \"Quitter\": Quitter Clavora ? (no answer left)")}},
        {"another kind",
         [] {
             // The answer is for another kind, so it is not used up. That gives two failures: one
             // for the question, which gets Cancel, and one for the answer still there at the end.
             AskScript script({testing::choose(Kind::OpenFile, QStringLiteral("/tmp/x"))});
             EXPECT_EQ(ask::yes_no_cancel(nullptr, QStringLiteral("T"), QStringLiteral("?")), Reply::Cancel);
         },
         {QStringLiteral("(next answer is for open file)"), QStringLiteral("answer left unused: open file")}},
        {"answer left", [] { AskScript script({testing::yes()}); }, {QStringLiteral("answer left unused: yes/no")}},
        {"dialog left open",
         [] {
             QDialog dialog;
             // The function does nothing, so the script has to end the dialog itself: exec gives
             // Rejected, the window is hidden and a failure is noted.
             AskScript script({testing::dialog([](QDialog&) {})});
             EXPECT_EQ(ask::exec(dialog), QDialog::Rejected);
             EXPECT_FALSE(dialog.isVisible());
         },
         {QStringLiteral("was left open")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray results;
        {
            // While this object lives, failures on this thread go into results and do not fail the
            // test. The inner block ends it before the checks below, whose own failures must
            // count. An unexpected failure inside run is collected too and shows up as a wrong
            // count.
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            c.run();
        }
        // ASSERT, because the loop uses the same index in both lists.
        ASSERT_EQ(results.size(), c.failures.size());
        for (int i = 0; i < results.size(); ++i) {
            // Non-fatal failures let the code that asked the question carry on with the safe
            // answer.
            EXPECT_TRUE(results.GetTestPartResult(i).nonfatally_failed());
            EXPECT_TRUE(QString::fromUtf8(results.GetTestPartResult(i).message()).contains(c.failures[i]))
                << results.GetTestPartResult(i).message();
        }
    }
}

}  // namespace
}  // namespace clavora
