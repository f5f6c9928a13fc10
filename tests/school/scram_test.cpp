// The verifiers computed here are those the server computes itself for the
// same password, salt and iteration count.

#include "core/school/scram.h"
#include "pg_test_server.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

// Lets the server hash each password, reads the stored verifier from pg_authid and computes it
// again with the salt and iteration count found in it. Comparing the whole strings covers the
// format and both keys.
TEST(Scram, VerifiersMatchTheServersOwn)
{
    TestDatabase db;
    auto su = db.su();
    const QString role = db.login(QStringLiteral("scram"));
    su->exec(QStringLiteral("SET password_encryption = 'scram-sha-256'"));
    // The full-width letters are there for the normalisation: SCRAM prepares passwords with
    // SASLprep, which turns them into plain ASCII before hashing.
    const QString passwords[] = {QStringLiteral("pencil"), QStringLiteral("Mot de passe très sûr"),
                                 QStringLiteral("quote'and\\back"), QStringLiteral("ＦＵＬＬ width")};
    for (const QString& password : passwords) {
        // The server hashes a clear password (here only, in a test).
        const QString sql =
            su->value(QStringLiteral("SELECT format('CREATE ROLE %I PASSWORD %L', ?::text, ?::text)"), {role, password})
                .toString();
        su->exec(sql);
        const QString server =
            su->value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {role}).toString();
        // The next password creates a role of the same name, so this one has to go first.
        su->exec(QStringLiteral("DROP ROLE ") + role);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^SCRAM-SHA-256\\$(\\d+):([^$]+)\\$")).match(server);
        ASSERT_TRUE(m.hasMatch()) << server.toStdString();
        const QString mine =
            scram_sha256_verifier(password, QByteArray::fromBase64(m.captured(2).toLatin1()), m.captured(1).toInt());
        EXPECT_EQ(mine, server) << password.toStdString();
    }
}

TEST(Scram, FreshSaltsAndGeneratedPasswords)
{
    // Without a salt given, each call draws its own, so one password yields two different
    // verifiers.
    EXPECT_NE(scram_sha256_verifier(QStringLiteral("same")), scram_sha256_verifier(QStringLiteral("same")));
    const QString p = generate_password();
    EXPECT_EQ(p.size(), 12);
    // Characters easily mistaken for one another when a password is copied by hand.
    EXPECT_FALSE(p.contains(QRegularExpression(QStringLiteral("[01lIO]"))));
    EXPECT_NE(generate_password(), p);
}

}  // namespace
}  // namespace clavora::school::test
