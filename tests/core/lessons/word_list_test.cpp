#include "core/lessons/word_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace clavora {
namespace {

std::u32string u32(const char* utf8)
{
    const auto ucs = QString::fromUtf8(utf8).toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

std::vector<std::u32string> u32s(std::initializer_list<const char*> words)
{
    std::vector<std::u32string> out;
    for (const char* w : words)
        out.push_back(u32(w));
    return out;
}

TEST(WordList, KeepsTheOrderAndLeavesOutWhatALessonCannotShow)
{
    const std::unordered_set<std::u32string> offensive{u32("merde"), u32("con")};
    const WordList list = WordList::from_words(
        u32s({"le", "Merde", "de", "le", "km", "l", "a", "c'est", "fils-de-con", "con", "x1", "-de", "été", "y"}),
        offensive, U"ay");
    // Repeats, offensive words in any case or as part of a compound, words
    // with no vowel, lone letters that are not words, tokens that are not words.
    EXPECT_EQ(list.words(), u32s({"le", "de", "a", "c'est", "été", "y"}));
    EXPECT_TRUE(list.contains(u32("été")));
    EXPECT_FALSE(list.contains(u32("con")));
    EXPECT_TRUE(list.is_offensive(u32("CON")));
    EXPECT_TRUE(list.is_offensive(u32("l'merde")));
    EXPECT_FALSE(list.is_offensive(u32("cône")));
}

TEST(WordList, LoadsTheListThenTheCoursesWordsWithTheLanguagesOwnFilter)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("offensive")));
    const auto write = [&](const QString& name, const char* text) {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("es.txt"), "de\ncon\nputa\nla\n");
    write(QStringLiteral("offensive/es.txt"), "puta\n");
    write(QStringLiteral("offensive/fr.txt"), "con\n");
    write(QStringLiteral("offensive/en.txt"), "shit\n");
    const WordList spanish = WordList::load(tmp.path(), QStringLiteral("es"));
    // "con" is Spanish for "with": only the Spanish and English lists filter Spanish.
    ASSERT_GE(spanish.words().size(), 3u);
    EXPECT_EQ(std::vector<std::u32string>(spanish.words().begin(), spanish.words().begin() + 3), u32s({"de", "con", "la"}));
    EXPECT_FALSE(spanish.contains(u32("puta")));
    EXPECT_TRUE(spanish.is_offensive(u32("shit")));
    // The course's words follow the list's.
    EXPECT_TRUE(spanish.contains(u32("casa")) || spanish.words().size() > 3);

    // No list for Luxembourgish: the words of its course.
    const WordList luxembourgish = WordList::load(tmp.path(), QStringLiteral("lb"));
    EXPECT_GT(luxembourgish.words().size(), 50u);
    EXPECT_EQ(luxembourgish.words(), WordList::from_words(WordList::course_words(QStringLiteral("lb")), {}, U"a").words());
}

// The French list has no word with "è", "à", "ç" or "ê": the words kept by
// hand beside it come back at their rank ("à" the eighth), the course's after.
TEST(WordList, FrenchWordsWithEveryAccentAreThere)
{
    const WordList french = WordList::load(QStringLiteral(CLAVORA_BUILD_DIR "/data/words"), QStringLiteral("fr"));
    ASSERT_GT(french.words().size(), 9000u);
    EXPECT_EQ(french.words().front(), u32("de"));
    const auto a = std::find(french.words().begin(), french.words().end(), u32("à"));
    EXPECT_LT(a - french.words().begin(), 10);  // among the most frequent, as ranked
    for (const char32_t accent : {U'è', U'à', U'ç', U'ê'})
        EXPECT_TRUE(std::any_of(french.words().begin(), french.words().end(),
                                [&](const std::u32string& w) { return w.find(accent) != std::u32string::npos; }))
            << QString::fromUcs4(&accent, 1).toStdString();
}

}  // namespace
}  // namespace clavora
