// The one rule for profile names, as the chooser, the profiles page and the
// progress import apply it.
#include "core/profile_name.h"

#include "core/database.h"

#include <gtest/gtest.h>

using namespace clavora;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

TEST(ProfileName, ARefusedNameSaysWhy)
{
    const struct {
        QString name;
        const char* title;  // empty: accepted
    } cases[] = {
        {u(""), "Nom requis"},
        {u("Bob"), ""},
        {QString(PROFILE_NAME_MAX, u'x'), ""},
        {QString(PROFILE_NAME_MAX + 1, u'x'), "Nom trop long"},
        // Characters are counted, not UTF-16 units: 500 emoji fit.
        {QString(PROFILE_NAME_MAX, u'x').replace(u'x', u("🙂")), ""},
        {u("Bo") + QChar(u'\0') + u("b"), "Nom invalide"},
        {u("Bo\nb"), "Nom invalide"},
        {u("Bo\tb"), "Nom invalide"},
        {u("Bo\x7f" "b"), "Nom invalide"},
        {u("Bo\xE2\x80\xA8" "b"), "Nom invalide"},  // the line separator U+2028
        {u("Élève n°2 🙂"), ""},
    };
    for (const auto& c : cases) {
        const auto problem = profile_name_problem(c.name);
        EXPECT_EQ(problem ? problem->title : QString(), u(c.title)) << c.name.left(20).toStdString();
    }
}

TEST(ProfileName, NamesDifferingInSpacesCaseOrCompositionAreOneProfile)
{
    const std::vector<UserRow> existing = {{1, u("Défaut"), {}}, {2, u("Bob"), {}}, {3, u("Zoé"), {}}};
    const struct {
        const char* typed;
        int id;  // 0: a new profile
    } cases[] = {
        {"Bob", 2}, {" bob ", 2}, {"BOB", 2}, {"Zoe\xCC\x81", 3}, {"ZOÉ", 3}, {"défaut", 1}, {"Bobby", 0}, {"Zoe", 0},
    };
    for (const auto& c : cases) {
        const UserRow* found = find_profile_name(u(c.typed), existing);
        EXPECT_EQ(found ? found->id : 0, c.id) << c.typed;
        const auto problem = check_new_profile_name(profile_name_trimmed(u(c.typed)), existing, u("pris"));
        EXPECT_EQ(problem.has_value(), c.id != 0) << c.typed;
        if (problem) {
            EXPECT_EQ(problem->text, u("pris"));
        }
    }
    EXPECT_EQ(profile_name_trimmed(u("  Anne \t")), u("Anne"));
}
