// The order in which the adaptive training unlocks letters: by frequency in
// the language, home-row keys first among near equals, only what the layout types.

#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/practice/keyboard_layouts.h"

#include <QFileInfo>
#include <algorithm>
#include <set>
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

QString sorted(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

}  // namespace

// The orders of the models written by the build from the ranked word lists.
TEST(LetterOrder, TheBuiltModelsOrderTheWholeAlphabetByTheRankedWords)
{
    struct Case {
        const char* code;
        const char* layout;
        const char* first_six;
        const char* next_four;
        const char32_t* late;  // rare letters, in the second half
    };
    const Case cases[] = {
        {"fr", "AZERTY", "eslant", "riud", U"çàèêùôîûœâïë"},
        {"de", "QWERTZ", "einsht", "arcd", U"ßyxq"},
        {"en", "QWERTY", "etasoi", "nrhl", U"xjqz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const LanguageModel model = LanguageModel::load_or_build(BUILD_DATA, QString::fromLatin1(c.code));
        ASSERT_TRUE(model.from_file());
        const std::u32string order = order_of(model, c.layout);
        // Letters of close frequency may trade places when the course and
        // interface texts change: the first six and the next four are
        // compared as groups.
        EXPECT_EQ(sorted(first(order)), sorted(QString::fromUtf8(c.first_six)));
        EXPECT_EQ(sorted(QString::fromStdU32String(order.substr(START_LETTERS, 4))), sorted(QString::fromUtf8(c.next_four)));
        // Every letter of the alphabet the layout types, once; the rare ones in the second half.
        EXPECT_EQ(std::set<char32_t>(order.begin(), order.end()).size(), order.size());
        const std::u32string alphabet = LanguageModel::alphabet(QString::fromLatin1(c.code));
        const auto typed = std::count_if(alphabet.begin(), alphabet.end(), [&](char32_t ch) {
            return !key_sequence(layout_or_default(QString::fromUtf8(c.layout)), ch).empty();
        });
        EXPECT_EQ(order.size(), std::size_t(typed));
        for (const char32_t* p = c.late; *p; ++p)
            EXPECT_GE(order.find(*p), order.size() / 2) << QString::fromUcs4(p, 1).toStdString();
    }
}

TEST(LetterOrder, AccentedLettersComeInWithTheRestWhenTheLayoutHasThem)
{
    const LanguageModel fr = LanguageModel::load_or_build(BUILD_DATA, QStringLiteral("fr"));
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
        const LanguageModel m = LanguageModel::build(QStringLiteral("en"), {.ranked = {}, .texts = {text}, .offensive = {}, .names = {}});
        EXPECT_EQ(order_of(m, "QWERTY").front(), c.first_letter) << c.t_count << " t, " << c.j_count << " j";
    }
    EXPECT_EQ(home_row_letters(layout_or_default(QStringLiteral("QWERTY"))), U"asdfghjkl");
    EXPECT_EQ(home_row_letters(layout_or_default(QStringLiteral("AZERTY"))), U"qsdfghjklmù");
}

TEST(LetterOrder, LettersTheLayoutCannotTypeAreLeftOut)
{
    // ñ is no key of AZERTY nor reached through its dead keys.
    const LanguageModel m = LanguageModel::build(
        QStringLiteral("es"), {.ranked = {}, .texts = {QStringLiteral("niño niña año caña")}, .offensive = {}, .names = {}});
    const std::u32string azerty = order_of(m, "AZERTY");
    EXPECT_EQ(azerty.find(U'ñ'), std::u32string::npos);
    EXPECT_NE(order_of(m, "QWERTY-ES").find(U'ñ'), std::u32string::npos);
}
