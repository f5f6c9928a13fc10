// A model learner taken through the adaptive course, to see whether an
// ordinary typist gets through the whole alphabet. Everything but the learner
// is the program's own: the language model from the data folder, the letter
// order of the layout, the word generator, the typing engine fed key by key
// under an injected clock, and the course's rule for a new letter.
//
//   learner_simulator [texts] [code ...]     (default: 800 texts, every language)
//
// The learner: every key a little faster than the target once learnt (15 %
// on average, 5 to 25 % from key to key), twice as slow on its first presses
// and closing in on its own speed over about a hundred presses, each press
// scattered by 35 % around the key's time (log-normal), and a wrong key now and
// then, typed hurriedly (70 % of the key's time). For each language and error
// rate (and accuracy target) the table gives the letters unlocked after 100, 200, 400 and 800 texts,
// the text that unlocked the last letter, and the "early" unlocks: letters
// that came while an unlocked key was still slower than the target in truth,
// and how much slower at worst.

#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/adaptive/word_generator.h"
#include "core/i18n.h"
#include "core/practice/exercise.h"
#include "core/practice/keyboard_layouts.h"

#include <QChar>
#include <QCoreApplication>
#include <QString>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace clavora;

namespace {

constexpr int TEXT_LENGTH = 150;  // as the adaptive page writes them
constexpr int CHECKPOINTS[] = {100, 200, 400, 800};
// Error rates, and the accuracy target the learner set.
struct Setting {
    double error_rate;
    int accuracy_percent;
};
constexpr Setting SETTINGS[] = {{0.01, 95}, {0.04, 95}, {0.08, 95}, {0.08, 90}};

struct LanguageLayout {
    const char* code;
    const char* layout;
};
// The keyboard a learner of each language most likely has.
constexpr LanguageLayout LANGUAGE_LAYOUTS[] = {
    {"fr", "AZERTY"}, {"en", "QWERTY"},       {"de", "QWERTZ"}, {"es", "QWERTY-ES"}, {"it", "QWERTY-IT"},
    {"nl", "QWERTY-US-INTL"}, {"lb", "QWERTZ-CH-FR"}, {"oc", "AZERTY"}, {"co", "AZERTY"},
};

class Learner {
public:
    static constexpr double MEAN_GAIN = 1.15;  // learnt speed over the target
    static constexpr double GAIN_SPREAD = 0.10;
    static constexpr double FIRST_SLOWNESS = 1.0;  // first presses: (1 + this) x the learnt time
    static constexpr double LEARN_PRESSES = 100;
    static constexpr double NOISE = 0.35;
    static constexpr double HURRY = 0.7;

    Learner(double target_ms, double error_rate, unsigned seed)
        : target_ms_(target_ms), error_rate_(error_rate), rng_(seed)
    {
    }

    // The time of the next press of `ch`, in ms, and whether it goes wrong.
    std::pair<double, bool> press(char32_t ch)
    {
        Key& k = key_(ch);
        const double mean = true_ms_(k);
        k.presses += 1;
        const double z = std::normal_distribution<double>(0.0, 1.0)(rng_);
        double ms = mean * std::exp(NOISE * z - NOISE * NOISE / 2);
        const bool wrong = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < error_rate_;
        if (wrong)
            ms *= HURRY;
        return {ms, wrong};
    }

    // How much slower than the target the learner's own speed on `ch` is (0 when at it or faster).
    double short_of_target(char32_t ch) { return std::max(0.0, true_ms_(key_(ch)) / target_ms_ - 1.0); }

    std::mt19937& rng() { return rng_; }

private:
    struct Key {
        double learnt_ms = 0;
        double presses = 0;
    };
    Key& key_(char32_t ch)
    {
        auto it = keys_.find(ch);
        if (it == keys_.end()) {
            const double gain = MEAN_GAIN + GAIN_SPREAD * (std::uniform_real_distribution<double>(-1.0, 1.0)(rng_));
            it = keys_.emplace(ch, Key{target_ms_ / gain, 0}).first;
        }
        return it->second;
    }
    double true_ms_(const Key& k) const
    {
        return k.learnt_ms * (1.0 + FIRST_SLOWNESS * std::exp(-k.presses / LEARN_PRESSES));
    }

    double target_ms_;
    double error_rate_;
    std::mt19937 rng_;
    std::map<char32_t, Key> keys_;
};

struct Run {
    int letters = 0;
    std::vector<int> unlocked_at;  // letters unlocked after each checkpoint
    int all_at = 0;                // text that unlocked the last letter, 0 when none did
    int early = 0;
    double worst_early = 0;  // the most a key was slower than the target at an early unlock
};

// A wrong key: another letter of the text's letters.
char32_t wrong_for(char32_t expected, const std::u32string& letters, std::mt19937& rng)
{
    for (int i = 0; i < 8 && !letters.empty(); ++i) {
        const char32_t c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(rng)];
        if (c != expected)
            return c;
    }
    return expected == U'x' ? U'y' : U'x';
}

Run simulate(const LanguageModel& model, const LayoutEntry& layout, Setting setting, int texts, unsigned seed)
{
    const double error_rate = setting.error_rate;
    AdaptiveCourse course(letter_order(model, layout));
    course.set_target_accuracy(setting.accuracy_percent);
    WordGenerator generator(model);
    const double target_ms = course.target().ms();
    Learner learner(target_ms, error_rate, seed);
    std::mt19937 text_rng(seed * 7919U + 1);
    double now = 0;
    Exercise exercise([&now] { return now; });

    Run run;
    run.letters = int(course.order().size());
    for (int t = 1; t <= texts; ++t) {
        generator.set_letters(course.unlocked());
        const QString text = generator.generate(course.focus(), TEXT_LENGTH, text_rng, course.options());
        exercise.set_text(text);
        now += 1.0;
        for (const char32_t expected : text.toStdU32String()) {
            const char32_t key = QChar::isUpper(expected) ? char32_t(QChar::toLower(expected)) : expected;
            const auto [ms, wrong] = learner.press(key);
            now += ms / 1000.0;
            const char32_t typed = wrong ? wrong_for(expected, course.unlocked(), learner.rng()) : expected;
            const QString s = QString::fromUcs4(&typed, 1);
            exercise.on_key(s, typed == U' ' ? QStringLiteral("space") : s);
        }
        const std::u32string before = course.unlocked();
        if (course.record(exercise.key_stats())) {
            double worst = 0;
            for (const char32_t c : before)
                worst = std::max(worst, learner.short_of_target(c));
            if (worst > 0) {
                ++run.early;
                run.worst_early = std::max(run.worst_early, worst);
            }
            if (course.all_unlocked())
                run.all_at = t;
        }
        for (const int c : CHECKPOINTS)
            if (t == c)
                run.unlocked_at.push_back(int(course.unlocked().size()));
    }
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The engine's console line for each wrong key is not wanted here.
    std::ostringstream quiet;
    std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
    int texts = CHECKPOINTS[std::size(CHECKPOINTS) - 1];
    std::vector<QString> codes;
    for (int i = 1; i < argc; ++i) {
        bool number = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (number && n > 0)
            texts = n;
        else
            codes.push_back(QString::fromLocal8Bit(argv[i]));
    }
    const QString data = LanguageModel::data_dir();
    std::printf("Model learner: learnt speed %.0f %% over the target (+/- %.0f %% per key), first presses %.0fx slower, "
                "learning over ~%.0f presses, %.0f %% noise per press; target %d CPM; data from %s\n\n",
                (Learner::MEAN_GAIN - 1) * 100, Learner::GAIN_SPREAD * 100, 1 + Learner::FIRST_SLOWNESS,
                Learner::LEARN_PRESSES, Learner::NOISE * 100, ConfidenceTarget{}.cpm,
                data.isEmpty() ? "(course texts only)" : qPrintable(data));
    std::printf("lang  layout          letters  errors/target  after 100  200  400  800   all at  early\n");
    for (const LanguageLayout& ll : LANGUAGE_LAYOUTS) {
        const QString code = QString::fromLatin1(ll.code);
        if (!codes.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            continue;
        const LanguageModel model = LanguageModel::load_or_build(data, code);
        const LayoutEntry& layout = layout_or_default(QString::fromLatin1(ll.layout));
        for (const Setting setting : SETTINGS) {
            const Run r = simulate(model, layout, setting, texts, 42);
            std::printf("%-5s %-15s %7d  %4.0f %% / %3d %%", ll.code, ll.layout, r.letters, setting.error_rate * 100,
                        setting.accuracy_percent);
            for (std::size_t i = 0; i < std::size(CHECKPOINTS); ++i) {
                if (i < r.unlocked_at.size())
                    std::printf(i == 0 ? "%9d" : "%5d", r.unlocked_at[i]);
                else
                    std::printf(i == 0 ? "%9s" : "%5s", "-");
            }
            if (r.all_at > 0)
                std::printf("  %7d", r.all_at);
            else
                std::printf("  %7s", "never");
            std::printf("  %5d", r.early);
            if (r.early > 0)
                std::printf(" (%.0f %% slow)", r.worst_early * 100);
            std::printf("\n");
            std::fflush(stdout);
            quiet.str({});
        }
    }
    std::cout.rdbuf(console);
    return 0;
}
