/*
 * Checks the route from a stored animation name to what plays on screen, in three stages: listing
 * the names on offer, resolving one name to a drawing or a GIF path, and opening the overlay over
 * the main window. Keys are what gets stored and resolved, while labels follow the interface
 * language. Names that cannot be served end in the fireworks. The language set by set_language
 * outlives the call, so the tests that depend on it choose it first, and those that switch away
 * from French go back to it.
 */
#include "ui/animation/animation_catalogue.h"

#include "core/i18n.h"
#include "support/gif_writer.h"
#include "ui/animation/animation_window.h"
#include "ui/animation/drawn_animations.h"
#include "ui/shell/shell_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace clavora {
namespace {

using testing::GifRecipe;
using testing::make_gif;
using testing::solid_frame;
using testing::write_bytes;

// The fallback key: resolve_animation gives it for a name it refuses, and launch_animation plays
// it when called without a name.
const QString FIREWORKS = QStringLiteral("Feu d'artifice");

// Keeps the order and any duplicates of the list, so a comparison with the expected keys also
// catches a misplaced or repeated entry.
QStringList keys_of(const std::vector<std::pair<QString, QString>>& list)
{
    QStringList keys;
    for (const auto& [key, label] : list)
        keys << key;
    return keys;
}

// The one-byte content is enough here, since listing and resolving are checked by name and path,
// not by playing the file. A failed ASSERT leaves this helper but not its caller: the test is
// marked as failed and goes on.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    ASSERT_TRUE(write_bytes(path, bytes)) << path.toStdString();
}

// The order matters: these are compared as a list and must come before the GIF entries, which are
// read from index 5 on.
const QStringList BUILTINS = {QStringLiteral("Feu d'artifice"), QStringLiteral("Fleur qui s'ouvre"),
                              QStringLiteral("Chat amoureux"), QStringLiteral("Tortue applaudit"),
                              QStringLiteral("Étoiles filantes")};

TEST(AnimationList, WithoutFolderOnlyTheFiveDrawnOnes)
{
    set_language(QStringLiteral("fr"));
    // No folder and a folder that does not exist must give the same list, not an error.
    for (const QString& folder : {QString(), QStringLiteral("/no/such/folder")}) {
        const auto list = get_animation_list(folder);
        EXPECT_EQ(keys_of(list), BUILTINS);
        for (const auto& [key, label] : list)
            EXPECT_EQ(label, key);  // French: the label is the key
    }
}

TEST(AnimationList, GifFilesLowerThenUpperCaseEachOnceHiddenAndOthersLeftOut)
{
    QTemporaryDir dir;
    for (const char* name : {"b.gif", "a.gif", "B.GIF", "notes.txt", ".hidden.gif", "x.Gif", "A.GIF"})
        touch(dir.filePath(QString::fromLatin1(name)));
    // The name ends like a GIF but belongs to a folder, so matching the name alone would let it
    // into the list.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gif")));

    const auto list = get_animation_list(dir.path());
    const QStringList keys = keys_of(list);
    ASSERT_EQ(keys.mid(0, 5), BUILTINS);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const QStringList gifs = {QStringLiteral("[GIF] a.gif"), QStringLiteral("[GIF] A.GIF"),
                              QStringLiteral("[GIF] b.gif"), QStringLiteral("[GIF] B.GIF"),
                              QStringLiteral("[GIF] x.Gif")};
#else
    // The two spellings of the extension are listed one after the other, each sorted: a, b, then
    // A, B. "x.Gif" has neither spelling and drops out.
    const QStringList gifs = {QStringLiteral("[GIF] a.gif"), QStringLiteral("[GIF] b.gif"),
                              QStringLiteral("[GIF] A.GIF"), QStringLiteral("[GIF] B.GIF")};
#endif
    EXPECT_EQ(keys.mid(5), gifs);
    for (std::size_t i = 5; i < list.size(); ++i)
        EXPECT_EQ(list[i].second, list[i].first);  // GIF labels are not translated
}

TEST(AnimationList, LabelsFollowTheInterfaceLanguageKeysDoNot)
{
    set_language(QStringLiteral("en"));
    const auto list = get_animation_list();
    // Put back before the checks, so that a failure does not leave English to later tests. The
    // list already holds its labels as text, so they stay English.
    set_language(QStringLiteral("fr"));
    EXPECT_EQ(keys_of(list), BUILTINS);
    EXPECT_EQ(list[0].second, QStringLiteral("Fireworks"));
    EXPECT_EQ(list[2].second, QStringLiteral("Cat in love"));
}

// Builds a GIF folder inside a larger temporary folder. The files outside it and in its subfolder
// really exist, so refusing them shows that the path was rejected, not that the file was missing.
class Resolve : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("gifs/sub")));
        dir_ = root_.filePath(QStringLiteral("gifs"));
        touch(dir_ + QStringLiteral("/a.gif"));
        touch(dir_ + QStringLiteral("/sub/inner.gif"));
        touch(root_.filePath(QStringLiteral("outside.gif")));
        // The link's own name is harmless and sits directly in the folder; where it leads shows
        // only once the link is followed.
        ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("outside.gif")), dir_ + QStringLiteral("/escape.gif")));
        ASSERT_TRUE(QFile::link(dir_ + QStringLiteral("/a.gif"), dir_ + QStringLiteral("/alias.gif")));
    }
    QTemporaryDir root_;
    QString dir_;
};

TEST_F(Resolve, NamesAndWhatTheyGive)
{
    struct Case {
        const char* name;
        bool with_folder;
        const char* expected;  // "=" the name itself, a file name inside the folder, or "fw"
    };
    // A GIF name must be a single file name directly in the folder. "sub/../a.gif" would end at
    // the existing a.gif and is still refused, because it contains a path.
    const Case cases[] = {
        {"Feu d'artifice", false, "="},
        {"Chat amoureux", true, "="},
        {"Étoiles filantes", false, "="},
        {"[GIF] a.gif", true, "a.gif"},
        {"[GIF] alias.gif", true, "alias.gif"},  // a link that stays inside
        {"[GIF] a.gif", false, "fw"},            // no folder
        {"[GIF] gone.gif", true, "fw"},          // the file has gone
        {"[GIF]a.gif", true, "fw"},              // not the prefix
        {"[GIF] ", true, "fw"},
        {"[GIF] .", true, "fw"},
        {"[GIF] ..", true, "fw"},
        {"[GIF] ../outside.gif", true, "fw"},
        {"[GIF] sub/inner.gif", true, "fw"},
        {"[GIF] sub/../a.gif", true, "fw"},
        {"[GIF] ..\\outside.gif", true, "fw"},
        {"[GIF] escape.gif", true, "fw"},  // a link out of the folder
        {"[GIF] sub", true, "fw"},         // a folder
        {"Fireworks", true, "fw"},         // a translated label is not a key
        {"", true, "fw"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString got = resolve_animation(name, c.with_folder ? dir_ : QString());
        // An accepted link keeps its own path: "[GIF] alias.gif" gives gifs/alias.gif, not the
        // a.gif it leads to. The QByteArray wrapper makes == compare the text instead of the
        // pointers.
        const QString expected = QByteArray(c.expected) == "="    ? name
                                 : QByteArray(c.expected) == "fw" ? FIREWORKS
                                                                  : QDir(dir_).filePath(QString::fromUtf8(c.expected));
        EXPECT_EQ(got, expected) << c.name;
    }
    // An absolute path after the prefix is not a name inside the folder either.
    EXPECT_EQ(resolve_animation(QStringLiteral("[GIF] ") + root_.filePath(QStringLiteral("outside.gif")), dir_),
              FIREWORKS);
}

class Launch : public testing::ShellTest {
protected:
    // Searched afresh at each call, because closed overlays are deleted later and a kept list
    // would hold dangling pointers.
    QList<AnimationWindow*> overlays() { return app().findChildren<AnimationWindow*>(); }
};

TEST_F(Launch, OpensOverTheWholeMainWindowFromAnyWidget)
{
    app().resize(1000, 700);
    QWidget* deep = app().main_area();
    ASSERT_NE(deep, nullptr);
    launch_animation(deep, app(), QStringLiteral("Tortue applaudit"));
    ASSERT_EQ(overlays().size(), 1);
    AnimationWindow* w = overlays().front();
    EXPECT_EQ(w->parentWidget(), &app());
    EXPECT_EQ(w->geometry(), app().rect());
    // Qt paints sibling widgets in the order of the children list, so the last one lies on top.
    EXPECT_EQ(app().children().last(), w);  // above the sidebar and the pages
    EXPECT_EQ(w->anim_name(), QStringLiteral("Tortue applaudit"));
    ASSERT_NE(w->drawn(), nullptr);
    EXPECT_EQ(w->drawn()->tag(), QStringLiteral("turtle"));

    // Two launches: two overlays, each with its own close.
    launch_animation(&app(), app());
    ASSERT_EQ(overlays().size(), 2);
    EXPECT_EQ(overlays().back()->anim_name(), FIREWORKS);
    overlays().front()->close_overlay();
    // Closing only schedules the deletion, and no event loop runs here to carry it out. Without
    // this line the closed overlay could still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(overlays().size(), 1);
    EXPECT_TRUE(overlays().front()->running());
}

TEST_F(Launch, AStoredDrawnKeyPlaysWhateverTheLanguage)
{
    set_language(QStringLiteral("de"));
    launch_animation(&app(), app(), QStringLiteral("Chat amoureux"));
    // The launch has already happened in German; the language goes back before the checks can end
    // the test.
    set_language(QStringLiteral("fr"));
    ASSERT_EQ(overlays().size(), 1);
    ASSERT_NE(overlays().front()->drawn(), nullptr);
    EXPECT_EQ(overlays().front()->drawn()->tag(), QStringLiteral("cat"));
}

TEST_F(Launch, GifEntriesOfTheFolderPlayUnsafeOnesGiveTheFireworks)
{
    QTemporaryDir dir;
    // These files are played, not just listed, so they need real GIF data, here two frames.
    GifRecipe recipe;
    recipe.frames = {solid_frame(recipe, 0, 5), solid_frame(recipe, 1, 30)};
    ASSERT_TRUE(write_bytes(dir.filePath(QStringLiteral("a.gif")), make_gif(recipe)));
    ASSERT_TRUE(write_bytes(dir.filePath(QStringLiteral("B.GIF")), make_gif(recipe)));
    for (const auto& [key, label] : get_animation_list(dir.path())) {
        if (!key.startsWith(QStringLiteral("[GIF] ")))
            continue;
        launch_animation(&app(), app(), key, dir.path());
        // Overlays closed in earlier rounds may still await deletion, so the newest one is taken
        // from the end instead of expecting a single one.
        AnimationWindow* w = overlays().back();
        EXPECT_NE(w->gif(), nullptr) << key.toStdString();
        EXPECT_EQ(w->drawn(), nullptr);
        w->close_overlay();
    }
    // The folder does hold an a.gif, but the name is not cut down to its last part to find it: the
    // "../" sends it to the fireworks, whose drawing has the tag "particle".
    launch_animation(&app(), app(), QStringLiteral("[GIF] ../a.gif"), dir.path());
    ASSERT_NE(overlays().back()->drawn(), nullptr);
    EXPECT_EQ(overlays().back()->drawn()->tag(), QStringLiteral("particle"));
    EXPECT_EQ(overlays().back()->gif(), nullptr);
}

}  // namespace
}  // namespace clavora
