// The one rule for profile names, as the chooser, the profiles page and the
// progress import apply it.
#include "core/profile_name.h"

#include "core/database.h"

#include <gtest/gtest.h>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;

TEST(ProfileName, ARefusedNameSaysWhy)
{
    const struct {
        QString name;
        const char* title;  // empty: accepted
    } cases[] = {
        {q(""), "Nom requis"},
        {q("Bob"), ""},
        {QString(PROFILE_NAME_MAX, u'x'), ""},
        {QString(PROFILE_NAME_MAX + 1, u'x'), "Nom trop long"},
        // Characters are counted, not UTF-16 units: 500 emoji fit.
        {QString(PROFILE_NAME_MAX, u'x').replace(u'x', q("🙂")), ""},
        {q("Bo") + QChar(u'\0') + q("b"), "Nom invalide"},
        {q("Bo\nb"), "Nom invalide"},
        {q("Bo\tb"), "Nom invalide"},
        {q("Bo\x7f" "b"), "Nom invalide"},
        {q("Bo\xE2\x80\xA8" "b"), "Nom invalide"},  // the line separator U+2028
        // Names that pass for another or turn the text around them.
        {q("Bob\xE2\x80\x8B"), "Nom invalide"},       // a zero-width space after it
        {q("\xE2\x80\xAE" "boB"), "Nom invalide"},     // a right-to-left override first
        {q("Bo\xE2\x81\xA7" "b"), "Nom invalide"},     // a first-strong isolate
        {q("Bo\xE2\x80\x8F" "b"), "Nom invalide"},     // a right-to-left mark
        {q("Bo\xC2\xAD" "b"), "Nom invalide"},         // a soft hyphen
        {q("Bo\xEF\xBB\xBF" "b"), "Nom invalide"},     // a zero-width no-break space
        {q("عمر"), ""},                                  // right-to-left letters themselves
        {q("👩\xE2\x80\x8D💻"), ""},                   // an emoji joined by a zero-width joiner
        {q("Élève n°2 🙂"), ""},
    };
    for (const auto& c : cases) {
        const auto problem = profile_name_problem(c.name);
        EXPECT_EQ(problem ? problem->title : QString(), q(c.title)) << c.name.left(20).toStdString();
    }
}

TEST(ProfileName, NamesDifferingInSpacesCaseOrCompositionAreOneProfile)
{
    const std::vector<UserRow> existing = {{1, q("Défaut"), {}}, {2, q("Bob"), {}}, {3, q("Zoé"), {}}};
    const struct {
        const char* typed;
        int id;  // 0: a new profile
    } cases[] = {
        {"Bob", 2}, {" bob ", 2}, {"BOB", 2}, {"Zoe\xCC\x81", 3}, {"ZOÉ", 3}, {"défaut", 1}, {"Bobby", 0}, {"Zoe", 0},
        // Joiners and variation selectors draw nothing between letters.
        {"B\xE2\x80\x8Dob", 2}, {"Bo\xE2\x80\x8C" "b", 2}, {"Bob\xEF\xB8\x8F", 2},
    };
    for (const auto& c : cases) {
        const UserRow* found = find_profile_name(q(c.typed), existing);
        EXPECT_EQ(found ? found->id : 0, c.id) << c.typed;
        const auto problem = check_new_profile_name(profile_name_trimmed(q(c.typed)), existing, q("pris"));
        EXPECT_EQ(problem.has_value(), c.id != 0) << c.typed;
        if (problem) {
            EXPECT_EQ(problem->text, q("pris"));
        }
    }
    EXPECT_EQ(profile_name_trimmed(q("  Anne \t")), q("Anne"));

    // The index built once finds what the pass over every profile finds.
    const ProfileNameIndex index(existing);
    for (const auto& c : cases)
        EXPECT_EQ(index.find(q(c.typed)), c.id) << c.typed;
}
