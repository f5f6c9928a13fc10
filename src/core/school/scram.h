#pragma once
// The SCRAM-SHA-256 verifier of a password, as PostgreSQL stores it
// ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>", RFC 5802 and
// RFC 7677), computed here so that CREATE ROLE / ALTER ROLE send the verifier
// and the clear password never reaches the server, its statement log or its
// statistics.

#include <QByteArray>
#include <QString>

namespace clavora::school {

inline constexpr int SCRAM_ITERATIONS = 4096;  // PostgreSQL's default

// With a given salt (tests); the password is taken as UTF-8 (PostgreSQL's
// SASLprep leaves ASCII passwords unchanged; for others it normalises them to
// NFKC, which is applied here too).
QString scram_sha256_verifier(const QString& password, const QByteArray& salt, int iterations = SCRAM_ITERATIONS);
// With a fresh random 16-byte salt.
QString scram_sha256_verifier(const QString& password);

// A password to hand out: `length` characters from letters and digits that
// cannot be taken for one another (no 0/O, 1/l/I), from the system's random source.
QString generate_password(int length = 12);

}  // namespace clavora::school
