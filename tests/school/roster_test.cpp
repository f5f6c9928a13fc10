// Roster files for clavora-admin: every problem found, with its line, before
// anything is created.

#include "core/school/roster.h"

#include <gtest/gtest.h>

namespace clavora::school {
namespace {

TEST(Roster, ReadsNamesLoginsAndPasswords)
{
    const Roster r = parse_roster("\xEF\xBB\xBFName,Login,Password\r\n"
                                  "\"Martin, Léa\",lea.martin,\"pass,word\"\"9\"\r\n"
                                  "\n"
                                  "  Hugo Roux , hugo-r \n");
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'|').toStdString();
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].name, QStringLiteral("Martin, Léa"));
    EXPECT_EQ(r.rows[0].login, QStringLiteral("lea.martin"));
    EXPECT_EQ(r.rows[0].password, QStringLiteral("pass,word\"9"));
    EXPECT_EQ(r.rows[1].line, 4);
    EXPECT_EQ(r.rows[1].name, QStringLiteral("Hugo Roux"));
    EXPECT_TRUE(r.rows[1].password.isEmpty());
}

TEST(Roster, EveryProblemIsNamedWithItsLine)
{
    // `problem` is a piece of the expected message, not the whole of it, so the wording around it
    // can change without breaking the case.
    struct Case {
        QByteArray text;
        const char* problem;
    };
    const Case cases[] = {
        {"", "no learner"},
        {"Ann,ann\nAnn Two,ann\n", "line 2: the login \"ann\" appears twice"},
        {"Ann,Ann\n", "line 1: the login \"Ann\" must start with a lower-case letter"},
        {"Ann,ann smith\n", "may hold only"},
        {"Ann,x\"; DROP ROLE y\n", "line 1:"},
        {"Ann,pg_ann\n", "reserved prefix"},
        {"Ann,clavora_learner\n", "reserved prefix"},
        {"Ann\n", "line 1: expected name,login"},
        {"Ann,ann,pw,extra\n", "4 fields"},
        {",ann\n", "line 1: the name is empty"},
        {"Ann,ann,short\n", "fewer than 8 characters"},
        {"\"Ann,ann\n", "not closed"},
        {"Ann,\xff\xfe\n", "not UTF-8"},
        {"Ann," + QByteArray(64, 'a') + "\n", "longer than 63"},
    };
    for (const Case& c : cases) {
        const Roster r = parse_roster(c.text);
        // The problems are joined before the search, so a case passes even if its text raises
        // further ones. EXPECT lets the remaining cases run after a failure, and the message shows
        // which text failed.
        EXPECT_TRUE(r.problems.join(u'|').contains(QString::fromUtf8(c.problem)))
            << c.text.toStdString() << " -> " << r.problems.join(u'|').toStdString();
    }
}

}  // namespace
}  // namespace clavora::school
