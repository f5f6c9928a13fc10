// The adaptive training's text: only unlocked letters, the focus key in most
// words, common real words where the language has them, pseudo-words that
// follow the language, no offensive word, the same text from the same seed.

#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/adaptive/word_generator.h"
#include "core/practice/keyboard_layouts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include "support/build_data.h"

using namespace clavora;
using clavora::testing::BUILD_DATA;

namespace {

// Generates long texts with fixed seeds, so that a failure repeats, and checks them against the
// letters, models and word lists they come from. The usual path is to load a language's model,
// take the layout's letter order, give its first letters to a generator with set_letters, then
// call generate with a focus key and a random engine. The LanguageModel tests at the end check
// what the generator relies on: the choice of words, full alphabets and the fallback. Words are
// cut at spaces, so punctuation would stay attached to them.
QStringList words_of(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

// A file of data/words, one entry a line, lower case.
QSet<QString> word_data(const QString& name)
{
    QFile file(QStringLiteral(CLAVORA_SOURCE_DIR "/data/words/") + name);
    // ASSERT_TRUE needs a void function, so a missing file is reported here and the caller goes on
    // with an empty set.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QSet<QString> out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        out.insert(line.trimmed().toLower());
    return out;
}

LanguageModel built(const char* code)
{
    LanguageModel m = LanguageModel::load_or_build(BUILD_DATA, QString::fromLatin1(code));
    // load_or_build still returns a usable model when the file is missing, so without this check a
    // test could measure the fallback instead of the built model.
    EXPECT_TRUE(m.from_file()) << code;
    return m;
}

// The course's stages of `model` on `layout`: its first `n` letters, focus on the n-th.
struct Stage {
    std::u32string letters;
    char32_t focus;
};
std::vector<Stage> stages(const LanguageModel& model, const char* layout, std::initializer_list<std::size_t> sizes)
{
    const std::u32string order = letter_order(model, layout_or_default(QString::fromUtf8(layout)));
    std::vector<Stage> out;
    for (std::size_t n : sizes) {
        // A size beyond the order is cut to it, so 100 stands for all letters. n has to be at
        // least 1 and the order not empty, or order[n - 1] would be out of range.
        n = std::min(n, order.size());
        out.push_back({order.substr(0, n), order[n - 1]});
    }
    return out;
}

struct Language {
    const char* code;
    const char* layout;
};
// The test of the most frequent words reads data/words/<code>.txt for each of these, so a language
// can be added here once it has that file.
constexpr Language LANGUAGES_WITH_LISTS[] = {{"fr", "AZERTY"},    {"de", "QWERTZ"},    {"es", "QWERTY-ES"},
                                             {"it", "QWERTY-IT"}, {"nl", "QWERTY-US-INTL"}, {"en", "QWERTY"}};
constexpr Language ALL_LANGUAGES[] = {{"fr", "AZERTY"},         {"de", "QWERTZ"},       {"es", "QWERTY-ES"},
                                      {"it", "QWERTY-IT"},      {"nl", "QWERTY-US-INTL"}, {"en", "QWERTY"},
                                      {"lb", "QWERTZ-CH-FR"},   {"oc", "AZERTY"},       {"co", "AZERTY"}};

}  // namespace

TEST(WordGenerator, TextsHoldOnlyTheUnlockedLettersAndTheFocusKeyInMostWords)
{
    for (const Language& l : ALL_LANGUAGES) {
        const LanguageModel model = built(l.code);
        for (const Stage& stage : stages(model, l.layout, {6, 12, 100})) {
            SCOPED_TRACE(std::string(l.code) + " " + QString::fromStdU32String(stage.letters).toStdString());
            WordGenerator gen(model);
            gen.set_letters(stage.letters);
            std::mt19937 rng(7);
            int words = 0;
            int with_focus = 0;
            // generate() promises a least number of characters, not of words, so texts are added
            // up until 1,000 words are reached and the share is taken over the real count.
            while (words < 1000) {
                const QString text = gen.generate(stage.focus, 300, rng);
                ASSERT_GE(text.size(), 300);
                ASSERT_FALSE(text.contains(QStringLiteral("  ")));
                for (const QString& w : words_of(text)) {
                    const std::u32string u = w.toStdU32String();
                    for (const char32_t c : u)
                        ASSERT_NE(stage.letters.find(c), std::u32string::npos) << w.toStdString();
                    ++words;
                    with_focus += u.find(stage.focus) != std::u32string::npos;
                }
            }
            const double share = double(with_focus) / words;
            // Over 1,000 independent draws the standard deviation of a share is at most 0.5 /
            // sqrt(1000), about 0.016, so 0.06 leaves nearly four of them on each side.
            EXPECT_GE(share, WordGenerator::FOCUS_SHARE - 0.06);
            EXPECT_LE(share, WordGenerator::FOCUS_SHARE + 0.06);
        }
    }
}

// The words of the texts are mostly among the language's 10,000 most
// frequent (the rest: words of the course and interface texts, and
// pseudo-words where few real words fit the letters), at each stage of the
// course with the newest letter as the focus, and with every letter in. (A
// focus on one of the rarest letters, ë or ü, is another matter: few common
// words hold them, and the texts are then made of those few and pseudo-words.)
TEST(WordGenerator, MostWordsAreAmongTheLanguagesTenThousandMostFrequent)
{
    for (const Language& l : LANGUAGES_WITH_LISTS) {
        const QSet<QString> frequent = word_data(QString::fromLatin1(l.code) + QStringLiteral(".txt"));
        const LanguageModel model = built(l.code);
        std::vector<Stage> all = stages(model, l.layout, {10, 15, 20, 100});
        // The last stage holds the full order, whose final letter is among the rarest. Focus 0
        // asks for no focus key, so this stage measures the plain mix of words.
        all.back().focus = 0;
        for (const Stage& stage : all) {
            SCOPED_TRACE(std::string(l.code) + " " + QString::fromStdU32String(stage.letters).toStdString());
            WordGenerator gen(model);
            gen.set_letters(stage.letters);
            std::mt19937 rng(3);
            const QStringList words = words_of(gen.generate(stage.focus, 5000, rng));
            // Repeats count each time, so this is a share of the running text, not of distinct
            // words. No options are passed, so the words come without capitals or punctuation and
            // match the lower-case set as they are.
            const auto common = std::count_if(words.begin(), words.end(),
                                              [&](const QString& w) { return frequent.contains(w); });
            QStringList others;
            for (const QString& w : words)
                if (!frequent.contains(w) && others.size() < 30)
                    others << w;
            EXPECT_GE(double(common) / double(words.size()), 0.8) << others.join(u' ').toStdString();
        }
    }
}

TEST(WordGenerator, NoOffensiveWordInTenThousandGeneratedWordsOfAnyLanguage)
{
    for (const Language& l : ALL_LANGUAGES) {
        SCOPED_TRACE(l.code);
        const QSet<QString> offensive = word_data(QStringLiteral("offensive/") + QString::fromLatin1(l.code)
                                                  + QStringLiteral(".txt"));
        // An empty list would let every word through.
        ASSERT_FALSE(offensive.isEmpty());
        const LanguageModel model = built(l.code);
        // Every stage of the course, the pseudo-words of the first ones included.
        const std::u32string order = letter_order(model, layout_or_default(QString::fromUtf8(l.layout)));
        WordGenerator gen(model);
        std::mt19937 rng(17);
        QString previous;
        int words = 0;
        // n walks the course one letter at a time and starts again after the full order: with 26
        // letters it goes 6, 7, up to 26, then 6. The newest letter is the focus each time.
        for (std::size_t n = START_LETTERS; words < 10000; n = n < order.size() ? n + 1 : START_LETTERS) {
            gen.set_letters(order.substr(0, n));
            for (const QString& w : words_of(gen.generate(order[n - 1], 600, rng))) {
                ASSERT_FALSE(offensive.contains(w)) << w.toStdString();
                // An entry can be a phrase of two words, so each word is also checked together
                // with the one before it, even across two texts. For the very first word previous
                // is empty, and the leading space matches no trimmed entry.
                ASSERT_FALSE(offensive.contains(previous + u' ' + w)) << QString(previous + u' ' + w).toStdString();
                previous = w;
                ++words;
            }
        }
    }
}

TEST(WordGenerator, PseudoWordsHoldOnlyLetterPairsOfTheLanguageAndTheFocusKeyWhenAsked)
{
    for (const Language& l : ALL_LANGUAGES) {
        SCOPED_TRACE(l.code);
        const LanguageModel model = built(l.code);
        // The reference is the set of neighbouring letters in the model's words: der gives de and
        // er. A pseudo-word has to be made of such pairs alone.
        std::set<std::u32string> pairs;
        for (const std::u32string& w : model.words())
            for (std::size_t i = 1; i < w.size(); ++i)
                pairs.insert(w.substr(i - 1, 2));
        for (const Stage& stage : stages(model, l.layout, {6, 9, 15})) {
            WordGenerator gen(model);
            gen.set_letters(stage.letters);
            std::mt19937 rng(11);
            int made = 0;
            for (int i = 0; i < 300; ++i) {
                // Even rounds ask for a word with the focus key and odd rounds for one without it,
                // and both wishes are checked below.
                const bool with = i % 2 == 0;
                const std::u32string w = gen.pseudo_word(stage.focus, with, rng);
                if (w.empty())
                    continue;  // none possible: the generator then takes a real word
                ++made;
                EXPECT_EQ(w.find(stage.focus) != std::u32string::npos, with);
                EXPECT_GE(w.size(), 3u);
                EXPECT_LE(w.size(), 8u);
                for (std::size_t k = 1; k < w.size(); ++k)
                    ASSERT_EQ(pairs.count(w.substr(k - 1, 2)), 1u) << QString::fromStdU32String(w).toStdString();
                for (const char32_t c : w)
                    ASSERT_NE(stage.letters.find(c), std::u32string::npos);
            }
            // Empty results are skipped above, so this keeps the test from passing on almost no
            // words: more than 100 of the 300 tries must give one.
            EXPECT_GT(made, 100);
        }
    }
}

TEST(WordGenerator, CommonWordsComeMoreOftenThanRareOnes)
{
    const LanguageModel model = built("en");
    WordGenerator gen(model);
    // All 26 unaccented letters are in, and focus 0 is passed below, so the draw follows the
    // weights of the words and not a focus key.
    gen.set_letters(U"etoasinrhldcfumpygwbvkxjqz");
    std::mt19937 rng(9);
    std::map<QString, int> seen;
    for (const QString& w : words_of(gen.generate(0, 100000, rng)))
        ++seen[w];
    // The hundred most frequent words against the hundred ranked from 9,000:
    // about fourteen times as often by their weights.
    const auto& words = model.words();
    // Adds up the draws of 100 words from index from on, which relies on words() being in rank
    // order. drawn(9000) reads up to index 9,099, so the model needs at least 9,100 words. A word
    // that was not drawn adds 0.
    auto drawn = [&](std::size_t from) {
        int n = 0;
        for (std::size_t i = from; i < from + 100; ++i)
            n += seen[QString::fromStdU32String(words[i])];
        return n;
    };
    EXPECT_GT(drawn(0), 8 * drawn(9000));
    EXPECT_GT(drawn(9000), 0);  // rare words still come
}

TEST(WordGenerator, TheSameSeedGivesTheSameTextAndAnotherSeedAnother)
{
    const LanguageModel model = built("fr");
    WordGenerator a(model);
    WordGenerator b(model);
    a.set_letters(U"esartilnu");
    b.set_letters(U"esartilnu");
    const WordOptions all{.capitals = true, .punctuation = true, .digits = true};
    // Each call advances its engine, so two engines with the same seed are needed to start both
    // generators from the same state.
    std::mt19937 r1(42), r2(42), r3(43);
    const QString first = a.generate(U'u', 300, r1, all);
    EXPECT_EQ(first, b.generate(U'u', 300, r2, all));
    EXPECT_NE(first, a.generate(U'u', 300, r3, all));
}

TEST(WordGenerator, CapitalsPunctuationAndDigitsOnlyWhenAsked)
{
    const LanguageModel model = built("fr");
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
            // With punctuation off, this also rules out words that hold an apostrophe or a hyphen.
            punct |= ch.isPunct();
            digit |= ch.isDigit();
        }
        EXPECT_EQ(upper, c.capitals) << text.left(80).toStdString();
        EXPECT_EQ(punct, c.punctuation) << text.left(80).toStdString();
        EXPECT_EQ(digit, c.digits) << text.left(80).toStdString();
        if (c.options.french_spacing) {
            // The pattern finds one of these marks right after a character that is not white
            // space: "mot!" fails, "mot !" passes.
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

TEST(LanguageModel, KeepsRankedWordsOfItsAlphabetAndLeavesOutOffensiveOnes)
{
    // gibt's and señor hold characters outside the German alphabet, mists goes although the list
    // names just mist, and the second der is a duplicate, which leaves two ranked words. In the
    // text das, haus and und occur twice and die once; Straße is already ranked.
    const LanguageModel::Sources sources{
        .ranked = {QStringLiteral("der"), QStringLiteral("Straße"), QStringLiteral("gibt's"), QStringLiteral("señor"),
                   QStringLiteral("mist"), QStringLiteral("mists"), QStringLiteral("der")},
        .texts = {QStringLiteral("Das Haus und die Straße, das Haus. AZERTY und Clavora")},
        .offensive = {QStringLiteral("mist"), QStringLiteral("die straße")},
        .names = {QStringLiteral("Clavora")}};
    const LanguageModel m = LanguageModel::build(QStringLiteral("de"), sources);
    // In rank order, then the texts' words by their count there; nouns lose
    // their capital, names and abbreviations are left out.
    const std::vector<std::u32string> expected = {U"der", U"straße", U"das", U"haus", U"und", U"die"};
    EXPECT_EQ(m.words(), expected);
    EXPECT_EQ(m.ranked_count(), 2u);
    EXPECT_TRUE(m.offensive(U"mist"));
    EXPECT_TRUE(m.offensive(U"mists"));
    // The second argument is the word that comes before: die straße is offensive as a phrase,
    // while straße alone stays among the words.
    EXPECT_TRUE(m.offensive(U"straße", U"die"));
    EXPECT_FALSE(m.offensive(U"straße", U"der"));
    // The whole alphabet, the letters no word holds too (the build refuses such a model).
    EXPECT_EQ(m.letters().size(), LanguageModel::alphabet(QStringLiteral("de")).size());
    EXPECT_NE(m.letters_without_words().find(U'q'), std::u32string::npos);
    EXPECT_EQ(m.letters_without_words().find(U'ß'), std::u32string::npos);

    // The same model back from its file.
    const std::optional<LanguageModel> back = LanguageModel::parse(m.serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->words(), m.words());
    EXPECT_EQ(back->ranked_count(), m.ranked_count());
    EXPECT_TRUE(back->offensive(U"straße", U"die"));
    ASSERT_EQ(back->letters().size(), m.letters().size());
    for (std::size_t i = 0; i < m.letters().size(); ++i)
        EXPECT_EQ(back->letters()[i].ch, m.letters()[i].ch);
    // straße is the word here that starts with s. next() returns a pointer, so null is ruled out
    // before it is followed.
    ASSERT_NE(back->next(LanguageModel::EDGE, U's'), nullptr);
    EXPECT_EQ(back->next(LanguageModel::EDGE, U's')->size(), m.next(LanguageModel::EDGE, U's')->size());
}

TEST(LanguageModel, EveryLanguageHasItsWholeAlphabetWithWords)
{
    struct Case {
        const char* code;
        const char32_t* must_have;
    };
    const Case cases[] = {
        {"fr", U"çàâéèêëîïôùûœ"}, {"de", U"äöüßqxy"}, {"es", U"ñáéíóú"}, {"it", U"àèéìòù"}, {"nl", U"ëï"},
        {"en", U"qxz"},            {"lb", U"äéë"},     {"oc", U"çèò"},     {"co", U"àèìòù"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const LanguageModel model = built(c.code);
        std::u32string letters;
        for (const LanguageModel::Letter& l : model.letters())
            letters += l.ch;
        for (const char32_t* p = c.must_have; *p; ++p)
            EXPECT_NE(letters.find(*p), std::u32string::npos) << QString::fromUcs4(p, 1).toStdString();
        // The count below would not show a gap by itself, since letters() keeps a letter of the
        // alphabet even when no word holds it.
        EXPECT_EQ(model.letters_without_words(), U"");
        EXPECT_EQ(letters.size(), LanguageModel::alphabet(QString::fromLatin1(c.code)).size());
    }
}

TEST(LanguageModel, AMissingOrBrokenFileFallsBackToTheCourse)
{
    EXPECT_FALSE(LanguageModel::parse(QByteArray("not a model")).has_value());
    // The data unpacks and has the header of the present format, but the frequency of its letter
    // is not a number.
    EXPECT_FALSE(LanguageModel::parse(qCompress(QByteArray("CLAVORA-ADAPTIVE 2\nL\te\tmany\n"))).has_value());
    // A file of the earlier format is not read.
    EXPECT_FALSE(LanguageModel::parse(qCompress(QByteArray("CLAVORA-ADAPTIVE 1\nL\te\t0.1\nW\nle\n"))).has_value());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("adaptive")));
    QFile broken(dir.filePath(language_model_file(QStringLiteral("de"))));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    // Closing writes out the buffered text; without it the model could meet an empty file.
    broken.close();
    // A folder with a broken model file, one that does not exist and an empty path must each end
    // in a usable fallback. Its letters come most frequent first, which is e in German.
    for (const QString& folder : {dir.path(), dir.filePath(QStringLiteral("nowhere")), QString()}) {
        const LanguageModel fallback = LanguageModel::load_or_build(folder, QStringLiteral("de"));
        EXPECT_FALSE(fallback.from_file());
        EXPECT_FALSE(fallback.words().empty());
        EXPECT_EQ(fallback.letters().front().ch, U'e');
    }
}
