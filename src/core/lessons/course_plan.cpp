#include "core/lessons/course_plan.h"

#include "core/practice/fingers.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace clavora {

namespace {

constexpr int PLAN_NUMBER_ROW = 0;
constexpr int PLAN_TOP_ROW = 1;
constexpr int PLAN_HOME_ROW = 2;
constexpr int PLAN_BOTTOM_ROW = 3;
constexpr std::size_t PLAN_MAX_NEW_KEYS = 4;

using PlanKeys = std::set<std::pair<int, int>>;

std::optional<char32_t> one_code_point(std::string_view utf8)
{
    const auto ucs = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    if (ucs.size() != 1)
        return std::nullopt;
    return ucs.front();
}

bool has_char(const std::u32string& s, char32_t c)
{
    return s.find(c) != std::u32string::npos;
}

bool is_ascii_letter(char32_t c)
{
    return c >= U'a' && c <= U'z';
}

// How far a finger is from the middle of the keyboard: index, middle, ring, little.
int finger_rank(Finger f)
{
    switch (f) {
    case Finger::LeftIndex:
    case Finger::RightIndex:
        return 0;
    case Finger::LeftMiddle:
    case Finger::RightMiddle:
        return 1;
    case Finger::LeftRing:
    case Finger::RightRing:
        return 2;
    case Finger::LeftLittle:
    case Finger::RightLittle:
        return 3;
    default:
        return 4;
    }
}

// The column of a finger's home key (the key left of "1" being column 0).
int home_column(Finger f)
{
    switch (f) {
    case Finger::LeftLittle:
        return 1;
    case Finger::LeftRing:
        return 2;
    case Finger::LeftMiddle:
        return 3;
    case Finger::LeftIndex:
        return 4;
    case Finger::RightIndex:
        return 7;
    case Finger::RightMiddle:
        return 8;
    case Finger::RightRing:
        return 9;
    default:
        return 10;
    }
}

// The column of a key: an ISO bottom row has an extra key beside the left
// Shift, which moves its letters one place to the right.
int column_of(const LayoutEntry& layout, KeyPosition key)
{
    if (key.row != PLAN_BOTTOM_ROW)
        return key.index;
    std::size_t characters = 0;
    for (const KeyDef& def : layout.rows[PLAN_BOTTOM_ROW])
        if (def.label != "Maj")
            ++characters;
    return characters >= 11 ? key.index - 1 : key.index;
}

}  // namespace

std::optional<char32_t> key_alone(const LayoutEntry& layout, KeyPosition key)
{
    const KeyRow row = layout.rows[std::size_t(key.row)];
    if (std::size_t(key.index) >= row.size())
        return std::nullopt;
    const KeyDef& def = row[std::size_t(key.index)];
    if (def.dead & DEAD_LABEL)
        return std::nullopt;
    const auto ch = one_code_point(def.label);
    if (!ch)
        return std::nullopt;
    const auto keys = key_sequence(layout, *ch);
    if (keys.size() != 1 || !(keys.front() == key))
        return std::nullopt;
    return ch;
}

namespace {

// Keys in the order a course brings them: index fingers first, then outward
// finger by finger, each finger's own column before its reach, left hand
// before right.
struct OutwardKey {
    char32_t ch;
    int rank;
    int distance;
    bool right;
    int index;
};

std::u32string outward(std::vector<OutwardKey> keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const OutwardKey& a, const OutwardKey& b) {
        return std::tie(a.rank, a.distance, a.right, a.index) < std::tie(b.rank, b.distance, b.right, b.index);
    });
    std::u32string out;
    for (const OutwardKey& k : keys)
        out += k.ch;
    return out;
}

OutwardKey outward_key(const LayoutEntry& layout, KeyPosition key, char32_t ch)
{
    const Finger f = finger_of(layout, key);
    return {ch, finger_rank(f), std::abs(column_of(layout, key) - home_column(f)), !is_left_hand(f), key.index};
}

// `chars` cut into lessons of `size`, a last lone character joining the lesson before.
std::vector<std::u32string> chunks(const std::u32string& chars, std::size_t size)
{
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < chars.size(); i += size)
        out.push_back(chars.substr(i, size));
    if (out.size() > 1 && out.back().size() == 1 && out[out.size() - 2].size() < PLAN_MAX_NEW_KEYS) {
        out[out.size() - 2] += out.back();
        out.pop_back();
    }
    return out;
}

class Planner {
public:
    explicit Planner(const LayoutEntry& layout) : layout_(layout)
    {
        learn_keys(key_sequence(layout_, U' '));
    }

    void add(CourseStage stage, const std::u32string& chars)
    {
        if (chars.empty() && stage != CourseStage::Capitals && stage != CourseStage::Sentences)
            return;
        steps_.push_back({stage, chars});
        for (const char32_t c : chars) {
            known_ += c;
            learn_keys(key_sequence(layout_, c));
        }
    }

    // Characters of `candidates` not taught yet, grouped so that no lesson
    // brings more than four new keys nor more than `max_chars` characters.
    void add_grouped(CourseStage stage, const std::u32string& candidates, std::size_t max_chars)
    {
        std::u32string chars;
        PlanKeys fresh;
        for (const char32_t c : candidates) {
            if (has_char(known_, c) || has_char(chars, c))
                continue;
            const auto keys = key_sequence(layout_, c);
            if (keys.empty())
                continue;
            PlanKeys mine = new_keys(keys, fresh);
            if (!chars.empty() && (fresh.size() + mine.size() > PLAN_MAX_NEW_KEYS || chars.size() >= max_chars)) {
                add(stage, chars);
                chars.clear();
                fresh.clear();
                mine = new_keys(keys, fresh);
            }
            if (mine.size() > PLAN_MAX_NEW_KEYS)
                continue;
            chars += c;
            fresh.insert(mine.begin(), mine.end());
        }
        add(stage, chars);
    }

    void learn_keys(const std::vector<KeyPosition>& keys)
    {
        for (const KeyPosition& k : keys)
            keys_.insert({k.row, k.index});
    }

    const std::u32string& known() const { return known_; }
    std::vector<CourseStep> steps() const { return steps_; }

private:
    PlanKeys new_keys(const std::vector<KeyPosition>& keys, const PlanKeys& fresh) const
    {
        PlanKeys mine;
        for (const KeyPosition& k : keys)
            if (!keys_.count({k.row, k.index}) && !fresh.count({k.row, k.index}))
                mine.insert({k.row, k.index});
        return mine;
    }

    const LayoutEntry& layout_;
    std::vector<CourseStep> steps_;
    std::u32string known_;
    PlanKeys keys_;
};

// A small random generator of our own, so that a course is the same on
// every system and with every standard library.
// The characters a language writes around its words, most frequent first.
std::u32string punctuation_of(const QString& code)
{
    if (code == u"fr" || code == u"oc" || code == u"co")
        return U".,'-?!:;«»()\"";
    if (code == u"es")
        return U".,-¿?¡!:;()\"'";
    return U".,'-?!:;()\"";
}

}  // namespace

CourseLanguage course_language(const QString& code)
{
    // The letters beyond a to z each language writes, the most frequent first.
    static const std::map<QString, std::u32string> accented{
        {QStringLiteral("fr"), U"éèàçêùâîôûëïœ"}, {QStringLiteral("de"), U"üäöß"},
        {QStringLiteral("es"), U"óíéáñúü"},       {QStringLiteral("it"), U"àèòìéù"},
        {QStringLiteral("nl"), U"ëéïè"},          {QStringLiteral("oc"), U"èòéàçíóáúï"},
        {QStringLiteral("co"), U"èàùìòé"},        {QStringLiteral("lb"), U"äëéèü"},
    };
    CourseLanguage language;
    if (const auto it = accented.find(code); it != accented.end())
        language.accented = it->second;
    language.punctuation = punctuation_of(code);
    return language;
}

std::vector<CourseStep> plan_layout_course(const LayoutEntry& layout, const CourseLanguage& language)
{
    Planner plan(layout);

    // The home row: the index fingers' keys, then two keys at a time outward,
    // then the letters the index fingers reach and the others of the row.
    const KeyRow home = layout.rows[PLAN_HOME_ROW];
    for (const auto& [left, right] : {std::pair{4, 7}, std::pair{3, 8}, std::pair{2, 9}, std::pair{1, 10}}) {
        std::u32string chars;
        for (const int i : {left, right})
            if (const auto c = key_alone(layout, {PLAN_HOME_ROW, i}))
                chars += *c;
        plan.add(CourseStage::HomeRow, chars);
    }
    std::u32string rest;
    for (int i = 5; i < int(home.size()); ++i)
        if (const auto c = key_alone(layout, {PLAN_HOME_ROW, i}); c && is_ascii_letter(*c) && !has_char(plan.known(), *c))
            rest += *c;
    for (const std::u32string& chars : chunks(rest, PLAN_MAX_NEW_KEYS))
        plan.add(CourseStage::HomeRow, chars);

    // The letters a to z of the top and bottom rows, outward two by two.
    for (const auto& [row, stage] : {std::pair{PLAN_TOP_ROW, CourseStage::TopRow}, std::pair{PLAN_BOTTOM_ROW, CourseStage::BottomRow}}) {
        std::vector<OutwardKey> keys;
        for (int i = 0; i < int(layout.rows[std::size_t(row)].size()); ++i)
            if (const auto c = key_alone(layout, {row, i}); c && is_ascii_letter(*c) && !has_char(plan.known(), *c))
                keys.push_back(outward_key(layout, {row, i}, *c));
        for (const std::u32string& chars : chunks(outward(std::move(keys)), 2))
            plan.add(stage, chars);
    }

    // Capitals: the two Shift keys.
    std::vector<KeyPosition> shifts;
    for (int i = 0; i < int(layout.rows[PLAN_BOTTOM_ROW].size()); ++i)
        if (layout.rows[PLAN_BOTTOM_ROW][std::size_t(i)].label == "Maj")
            shifts.push_back({PLAN_BOTTOM_ROW, i});
    plan.add(CourseStage::Capitals, {});
    plan.learn_keys(shifts);

    // The digits, four keys at a time, outward from the index fingers.
    std::vector<OutwardKey> digits;
    for (int i = 0; i < int(layout.rows[PLAN_NUMBER_ROW].size()); ++i) {
        const KeyDef& def = layout.rows[PLAN_NUMBER_ROW][std::size_t(i)];
        for (const auto text : {def.label, def.shifted}) {
            const auto c = one_code_point(text);
            if (!c || *c < U'0' || *c > U'9')
                continue;
            const auto keys = key_sequence(layout, *c);
            if (!keys.empty() && keys.back() == KeyPosition{PLAN_NUMBER_ROW, i})
                digits.push_back(outward_key(layout, {PLAN_NUMBER_ROW, i}, *c));
        }
    }
    plan.add_grouped(CourseStage::Digits, outward(std::move(digits)), PLAN_MAX_NEW_KEYS);

    plan.add_grouped(CourseStage::Punctuation, language.punctuation, 5);
    plan.add_grouped(CourseStage::Accents, language.accented, 3);
    plan.add(CourseStage::Sentences, {});
    return plan.steps();
}

}  // namespace clavora
