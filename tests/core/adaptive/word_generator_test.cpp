// The adaptive training's text: only unlocked letters, the focus key in about
// a third of the words, real words where the language has them, the same text
// from the same seed.

#include "core/adaptive/language_model.h"
#include "core/adaptive/word_generator.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include "support/build_data.h"

using namespace clavora;
using clavora::testing::BUILD_DATA;

namespace {


QStringList words_of(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

struct Source {
    const char* name;
    const char* code;
    bool from_file;  // the built model, or the course texts alone
    const char* letters;
};

const Source SOURCES[] = {
    {"French, six letters", "fr", true, "esarti"},
    {"French, fourteen letters", "fr", true, "esartilnuodcpm"},
    {"German, six letters", "de", true, "enstar"},
    {"English, six letters", "en", true, "eastor"},
    {"Corsican course only", "co", false, "uaeinr"},
    {"French course only", "fr", false, "estrai"},
};

LanguageModel model_for(const Source& s)
{
    return s.from_file ? LanguageModel::load_or_build(BUILD_DATA, QString::fromLatin1(s.code))
                       : LanguageModel::build(LanguageModel::course_texts(QString::fromLatin1(s.code)), {});
}

}  // namespace

TEST(WordGenerator, TextsHoldOnlyTheUnlockedLettersAndTheFocusKeyInAboutAThirdOfTheWords)
{
    for (const Source& s : SOURCES) {
        SCOPED_TRACE(s.name);
        const LanguageModel model = model_for(s);
        WordGenerator gen(model);
        const std::u32string letters = QString::fromUtf8(s.letters).toStdU32String();
        gen.set_letters(letters);
        std::mt19937 rng(7);
        // The rarest of the letters is the hardest to place.
        const char32_t focus = letters.back();
        int words = 0;
        int with_focus = 0;
        while (words < 1000) {
            const QString text = gen.generate(focus, 300, rng);
            ASSERT_GE(text.size(), 300);
            for (const QString& w : words_of(text)) {
                const std::u32string u = w.toStdU32String();
                for (const char32_t c : u)
                    ASSERT_NE(letters.find(c), std::u32string::npos) << w.toStdString();
                ++words;
                with_focus += u.find(focus) != std::u32string::npos;
            }
            ASSERT_FALSE(text.contains(QStringLiteral("  ")));
        }
        const double share = double(with_focus) / words;
        EXPECT_GE(share, 0.25);
        EXPECT_LE(share, 0.45);
    }
}

TEST(WordGenerator, TheSameSeedGivesTheSameTextAndAnotherSeedAnother)
{
    const LanguageModel model = LanguageModel::load_or_build(BUILD_DATA, QStringLiteral("fr"));
    WordGenerator a(model);
    WordGenerator b(model);
    a.set_letters(U"esartilnu");
    b.set_letters(U"esartilnu");
    const WordOptions all{.capitals = true, .punctuation = true, .digits = true};
    std::mt19937 r1(42), r2(42), r3(43);
    const QString first = a.generate(U'u', 300, r1, all);
    EXPECT_EQ(first, b.generate(U'u', 300, r2, all));
    EXPECT_NE(first, a.generate(U'u', 300, r3, all));
}

TEST(WordGenerator, FrenchTextsAreRealWordsOnceTheLettersAllowEnoughOfThem)
{
    QFile list(QStringLiteral("/usr/share/dict/french"));
    if (!list.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the French word list /usr/share/dict/french is missing (scripts/install-deps.sh installs "
                        "wfrench)";
    const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n');
    const QSet<QString> french(lines.begin(), lines.end());
    const LanguageModel model = LanguageModel::load_or_build(BUILD_DATA, QStringLiteral("fr"));
    ASSERT_TRUE(model.from_file());
    WordGenerator gen(model);
    gen.set_letters(U"esartilnuo");
    EXPECT_GT(gen.real_word_count(), 300u);
    std::mt19937 rng(3);
    const QStringList words = words_of(gen.generate(U'o', 3000, rng));
    const auto real = std::count_if(words.begin(), words.end(), [&](const QString& w) { return french.contains(w); });
    EXPECT_EQ(real, words.size());
    // With six letters French still has real words for most of the text.
    gen.set_letters(U"esarti");
    const QStringList few = words_of(gen.generate(U'i', 3000, rng));
    const auto few_real = std::count_if(few.begin(), few.end(), [&](const QString& w) { return french.contains(w); });
    EXPECT_GT(few_real, few.size() / 2);
}

TEST(WordGenerator, PseudoWordsFollowTheLanguageAndHoldTheFocusKeyWhenAsked)
{
    const LanguageModel model = LanguageModel::build(LanguageModel::course_texts(QStringLiteral("fr")), {});
    WordGenerator gen(model);
    gen.set_letters(U"estrai");
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        const std::u32string with = gen.pseudo_word(U'r', true, rng);
        const std::u32string without = gen.pseudo_word(U'r', false, rng);
        EXPECT_NE(with.find(U'r'), std::u32string::npos);
        EXPECT_EQ(without.find(U'r'), std::u32string::npos);
        EXPECT_GE(without.size(), 2u);
        EXPECT_LE(with.size(), 9u);
    }
}

TEST(WordGenerator, CapitalsPunctuationAndDigitsOnlyWhenAsked)
{
    const LanguageModel model = LanguageModel::build(LanguageModel::course_texts(QStringLiteral("fr")), {});
    WordGenerator gen(model);
    gen.set_letters(U"estraiun");
    struct Case {
        WordOptions options;
        bool capitals, punctuation, digits;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{.capitals = true}, true, false, false},
        {{.punctuation = true}, false, true, false},
        {{.digits = true}, false, false, true},
        {{.capitals = true, .punctuation = true, .digits = true, .french_spacing = true}, true, true, true},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(5);
        const QString text = gen.generate(U'u', 2000, rng, c.options);
        bool upper = false, punct = false, digit = false;
        for (const QChar ch : text) {
            upper |= ch.isUpper();
            punct |= ch.isPunct();
            digit |= ch.isDigit();
        }
        EXPECT_EQ(upper, c.capitals) << text.left(80).toStdString();
        EXPECT_EQ(punct, c.punctuation) << text.left(80).toStdString();
        EXPECT_EQ(digit, c.digits) << text.left(80).toStdString();
        if (c.options.french_spacing) {
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\S[;:!?]"))));
        }
        if (c.capitals) {
            // A text starts a sentence: its first letter is a capital.
            const auto letter = std::find_if(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
            ASSERT_NE(letter, text.end());
            EXPECT_TRUE(letter->isUpper());
        }
    }
}

TEST(WordGenerator, AModelSurvivesItsFileAndAMissingOrBrokenFileFallsBackToTheCourse)
{
    const LanguageModel built = LanguageModel::build(LanguageModel::course_texts(QStringLiteral("de")),
                                                     {QStringLiteral("straße"), QStringLiteral("Zwieselbert")});
    const std::optional<LanguageModel> back = LanguageModel::parse(built.serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->words(), built.words());
    ASSERT_EQ(back->letters().size(), built.letters().size());
    for (std::size_t i = 0; i < built.letters().size(); ++i)
        EXPECT_EQ(back->letters()[i].ch, built.letters()[i].ch);
    ASSERT_NE(back->next(LanguageModel::EDGE, U's'), nullptr);
    EXPECT_EQ(back->next(LanguageModel::EDGE, U's')->size(), built.next(LanguageModel::EDGE, U's')->size());
    // Capitalised entries of a word list are names, not words to practise.
    EXPECT_NE(std::find(built.words().begin(), built.words().end(), U"straße"), built.words().end());
    EXPECT_EQ(std::find(built.words().begin(), built.words().end(), U"zwieselbert"), built.words().end());

    EXPECT_FALSE(LanguageModel::parse(QByteArray("not a model")).has_value());
    EXPECT_FALSE(LanguageModel::parse(qCompress(QByteArray("CLAVORA-ADAPTIVE 1\nL\te\tmany\n"))).has_value());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("adaptive")));
    QFile broken(dir.filePath(language_model_file(QStringLiteral("de"))));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();
    for (const QString& folder : {dir.path(), dir.filePath(QStringLiteral("nowhere")), QString()}) {
        const LanguageModel fallback = LanguageModel::load_or_build(folder, QStringLiteral("de"));
        EXPECT_FALSE(fallback.from_file());
        EXPECT_FALSE(fallback.words().empty());
        EXPECT_EQ(fallback.letters().front().ch, U'e');
    }
}
