// The order in which the adaptive training unlocks letters: by frequency in
// the language, home-row keys first among near equals, only what the layout types.

#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/practice/keyboard_layouts.h"

#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include "support/build_data.h"

using namespace clavora;
using clavora::testing::BUILD_DATA;

namespace {


std::u32string order_of(const LanguageModel& model, const char* layout)
{
    return letter_order(model, layout_or_default(QString::fromUtf8(layout)));
}

QString first(const std::u32string& order, std::size_t n = START_LETTERS)
{
    return QString::fromStdU32String(order.substr(0, n));
}

}  // namespace

// The orders of the models written by the build from the courses and the
// system's word lists.
TEST(LetterOrder, TheBuiltModelsOrderTheLettersOfFrenchGermanAndEnglish)
{
    struct Case {
        const char* code;
        const char* layout;
        const char* word_list;
        const char* first_six;
        const char* next_four;
    };
    const Case cases[] = {
        {"fr", "AZERTY", "french", "esarti", "lnuo"},
        {"de", "QWERTZ", "ngerman", "enstar", "ihld"},
        {"en", "QWERTY", "american-english", "eastor", "ihnl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        if (!QFileInfo::exists(QStringLiteral("/usr/share/dict/") + QString::fromLatin1(c.word_list)))
            GTEST_SKIP() << "the word list /usr/share/dict/" << c.word_list
                         << " is missing (scripts/install-deps.sh installs it)";
        const LanguageModel model = LanguageModel::load_or_build(BUILD_DATA, QString::fromLatin1(c.code));
        ASSERT_TRUE(model.from_file());
        const std::u32string order = order_of(model, c.layout);
        EXPECT_EQ(first(order), QString::fromLatin1(c.first_six));
        EXPECT_EQ(QString::fromStdU32String(order.substr(START_LETTERS, 4)), QString::fromLatin1(c.next_four));
        // Every letter once; the rare ones last.
        EXPECT_EQ(std::set<char32_t>(order.begin(), order.end()).size(), order.size());
        EXPECT_GT(order.find(U'z'), order.find(U'e') + 15);
    }
}

TEST(LetterOrder, AccentedLettersComeInWithTheRestWhenTheLayoutHasThem)
{
    const LanguageModel fr = LanguageModel::build(LanguageModel::course_texts(QStringLiteral("fr")), {});
    const std::u32string azerty = order_of(fr, "AZERTY");
    // é is a key of its own on AZERTY and frequent in French: among the first twenty.
    EXPECT_LT(azerty.find(U'é'), 20u);
    // Every letter of the order can be typed on the layout.
    for (const char* layout : {"AZERTY", "QWERTY", "BÉPO", "QWERTZ"}) {
        SCOPED_TRACE(layout);
        for (const char32_t c : order_of(fr, layout))
            EXPECT_FALSE(key_sequence(layout_or_default(QString::fromUtf8(layout)), c).empty());
    }
}

TEST(LetterOrder, AHomeRowKeyGoesFirstOnlyWhenTheFrequenciesAreClose)
{
    // "j" is on the home row of QWERTY, "t" is not.
    struct Case {
        int t_count;
        int j_count;
        char32_t first_letter;
    };
    const Case cases[] = {
        {105, 100, U'j'},  // 5 % apart: the home row wins
        {100, 100, U'j'},
        {130, 100, U't'},  // 30 % apart: frequency wins
    };
    for (const Case& c : cases) {
        const QString text = QString(c.t_count, u't') + u' ' + QString(c.j_count, u'j');
        const LanguageModel m = LanguageModel::build({text}, {});
        EXPECT_EQ(order_of(m, "QWERTY").front(), c.first_letter) << c.t_count << " t, " << c.j_count << " j";
    }
    EXPECT_EQ(home_row_letters(layout_or_default(QStringLiteral("QWERTY"))), U"asdfghjkl");
    EXPECT_EQ(home_row_letters(layout_or_default(QStringLiteral("AZERTY"))), U"qsdfghjklmù");
}

TEST(LetterOrder, LettersTheLayoutCannotTypeAreLeftOut)
{
    // ñ is no key of AZERTY nor reached through its dead keys.
    const LanguageModel m = LanguageModel::build({QStringLiteral("niño niña año caña")}, {});
    const std::u32string azerty = order_of(m, "AZERTY");
    EXPECT_EQ(azerty.find(U'ñ'), std::u32string::npos);
    EXPECT_NE(order_of(m, "QWERTY-ES").find(U'ñ'), std::u32string::npos);
}
