/*
 * Turns the model's letter frequencies into an unlock order: letters with no key sequence on the
 * layout are dropped, home-row letters get a raised score, and the highest score comes first.
 */
#include "core/adaptive/letter_order.h"

#include "core/adaptive/language_model.h"
#include "core/practice/keyboard_layouts.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace clavora {

namespace {
constexpr std::size_t HOME_ROW = 2;  // rows: digits, top, home, bottom, space bar
}  // namespace

std::u32string home_row_letters(const LayoutEntry& layout)
{
    std::u32string out;
    for (const KeyDef& key : layout.rows[HOME_ROW]) {
        const std::u32string label = key.label_text().toStdU32String();
        if (label.size() == 1 && QChar::isLetter(label[0]) && QChar::isLower(label[0]) && !(key.dead & DEAD_LABEL))
            out += label[0];
    }
    return out;
}

std::u32string letter_order(const LanguageModel& model, const LayoutEntry& layout)
{
    const std::u32string home = home_row_letters(layout);
    struct Ranked {
        char32_t ch;
        double score;
    };
    std::vector<Ranked> ranked;
    for (const LanguageModel::Letter& l : model.letters()) {
        if (key_sequence(layout, l.ch).empty())
            continue;
        const bool on_home = home.find(l.ch) != std::u32string::npos;
        // A home-row letter of share 0.050 scores 0.060 and so passes one of 0.055 elsewhere, but
        // not one of 0.065.
        ranked.push_back({l.ch, l.share * (on_home ? HOME_ROW_BONUS : 1.0)});
    }
    // Stable, so letters of equal score keep the order of the model.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
    std::u32string out;
    for (const Ranked& r : ranked)
        out += r.ch;
    return out;
}

}  // namespace clavora
