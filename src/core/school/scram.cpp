/*
 * Turns a clear password into the salted verifier text that PostgreSQL stores, and makes random
 * passwords to hand out. The one-argument overload draws a salt and passes it to the other one,
 * which stretches the password with hi() and derives both keys of the verifier from that single
 * result. Nothing is kept between calls.
 */
#include "core/school/scram.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace clavora::school {

namespace {

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2-HMAC-SHA-256 with one block of output (32 bytes), the "Hi" of RFC 5802.
QByteArray hi(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The block number 1 as four big-endian bytes. The length is given because the literal begins
    // with a zero byte, where a plain C string would end.
    mac.addData(QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray out = u;
    // The HMAC above was the first iteration, so 4096 iterations make 4095 passes here; reset()
    // drops the message but keeps the key.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int b = 0; b < out.size(); ++b)
            out[b] = char(out[b] ^ u[b]);
    }
    return out;
}

}  // namespace

QString scram_sha256_verifier(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray salted = hi(password.normalized(QString::NormalizationForm_KC).toUtf8(), salt, iterations);
    const QByteArray client_key = hmac(salted, QByteArrayLiteral("Client Key"));
    const QByteArray stored_key = QCryptographicHash::hash(client_key, QCryptographicHash::Sha256);
    const QByteArray server_key = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(stored_key.toBase64()),
             QString::fromLatin1(server_key.toBase64()));
}

QString scram_sha256_verifier(const QString& password)
{
    quint32 words[4];
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    return scram_sha256_verifier(password, QByteArray(reinterpret_cast<const char*>(words), sizeof(words)));
}

QString generate_password(int length)
{
    static constexpr char ALPHABET[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Leaves out the literal's closing zero byte, so bounded() yields 0 to 56, each a real
    // character.
    constexpr int SIZE = int(sizeof(ALPHABET)) - 1;
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += QChar::fromLatin1(ALPHABET[QRandomGenerator::system()->bounded(SIZE)]);
    return out;
}

}  // namespace clavora::school
