#pragma once
// Exercises made from the learner's own mistakes: real words (those of the
// lesson files) drawn at random, each with a chance that grows with the weak
// keys and slow pairs it holds.

#include "core/key_stats_store.h"

#include <QString>
#include <QStringList>

#include <random>
#include <string>
#include <vector>

namespace clavora {


// What a drill works on, with a weight each (larger: more of it).
struct DrillTargets {
    struct Key {
        char32_t ch = 0;
        double weight = 0;
    };
    struct Pair {
        char32_t first = 0;
        char32_t second = 0;
        double weight = 0;
    };
    std::vector<Key> keys;
    std::vector<Pair> pairs;

    bool empty() const { return keys.empty() && pairs.empty(); }
};

// The weakest keys and slowest pairs of a summary as drill targets: keys
// weighted by their weakness score, pairs by how much slower than the
// learner's mean time they are.
DrillTargets drill_targets(const KeySummary& summary, int max_keys = 6, int max_pairs = 6);

// The distinct words of some texts: runs between white space, without the
// punctuation around them, made of letters (apostrophes and hyphens inside),
// at least two characters and not one letter repeated, in order of first
// appearance.
std::vector<std::u32string> drill_words(const QStringList& texts);

class DrillBuilder {
public:
    // Chance of a word holding no target, beside one target hit (weight 1).
    static constexpr double BASE_WEIGHT = 0.08;

    explicit DrillBuilder(std::vector<std::u32string> words);

    // Words drawn with `rng` and joined by spaces until the text reaches
    // `length` characters; never the same word twice in a row when there is a
    // choice. Empty when there are no words.
    QString build(const DrillTargets& targets, int length, std::mt19937& rng) const;

    // The chance weight of one word for those targets.
    static double word_weight(const std::u32string& word, const DrillTargets& targets);

    std::size_t word_count() const { return words_.size(); }

private:
    std::vector<std::u32string> words_;
};

// A drill's keys and pairs as they were before it (over the learner's last
// sessions), kept to be set beside the drill's own figures at its end.
struct DrillFocus {
    std::vector<KeyFigures> keys;
    std::vector<PairFigures> pairs;

    bool empty() const { return keys.empty() && pairs.empty(); }
};
DrillFocus drill_focus(const KeySummary& summary, const DrillTargets& targets);

// One line of the before/after table. A key or pair the drill did not time
// has after_count 0 and after values of 0.
struct DrillComparison {
    QString label;  // "e", or "le" for a pair
    bool pair = false;
    double before_error_rate = 0, after_error_rate = 0;  // keys only
    double before_ms = 0, after_ms = 0;
    int after_count = 0;  // presses (keys) or timed pairs in the drill
};
std::vector<DrillComparison> compare_drill(const DrillFocus& before, const SessionKeyStats& after);

}  // namespace clavora
