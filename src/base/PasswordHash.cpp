/*
 * Makes and checks the stored password form. make() draws a salt, runs digest() for the round
 * count and joins scheme, rounds, salt and hash with '$'. verify() splits such a string with
 * parse(), recomputes the digest with the stored salt and rounds, and compares the two with
 * sameBytes().
 */
#include "base/PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace jov {

namespace {

const QString kScheme = QStringLiteral("sha256");
constexpr int kSaltBytes = 16;
constexpr int kMaxRounds = 1000000; // a stored value must not be able to stall a check

QByteArray digest(const QByteArray& salt, const QString& clear, int rounds)
{
    const QByteArray secret = clear.toUtf8();
    // Each later round hashes the previous hash together with salt and password again: rounds 3
    // makes three SHA-256 calls, and rounds 1 is just SHA-256 of salt plus password.
    QByteArray h = QCryptographicHash::hash(salt + secret, QCryptographicHash::Sha256);
    for (int i = 1; i < rounds; ++i)
        h = QCryptographicHash::hash(h + salt + secret, QCryptographicHash::Sha256);
    return h;
}

struct Parsed
{
    int rounds = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& stored, Parsed* out)
{
    // The value needs exactly four '$'-separated parts, the first being the scheme name; blanks
    // around the whole value are ignored.
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out->rounds = parts[1].toInt(&ok);
    // A round count that is not a number or lies outside 1 to kMaxRounds makes the value
    // malformed.
    if (!ok || out->rounds < 1 || out->rounds > kMaxRounds)
        return false;
    out->salt = QByteArray::fromHex(parts[2].toLatin1());
    out->hash = QByteArray::fromHex(parts[3].toLatin1());
    // The hash must decode to 32 bytes, the SHA-256 size; the salt only has to be non-empty.
    return !out->salt.isEmpty() && out->hash.size() == 32;
}

// Equal-time comparison, so a check does not reveal how many leading bytes matched.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Lengths are compared openly; only the content comparison takes the same time for every
    // input.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString PasswordHash::make(const QString& clear, int rounds)
{
    // Out-of-range counts are clamped: 0 becomes 1 and 5000000 becomes 1000000.
    rounds = qBound(1, rounds, kMaxRounds);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The sixteen salt bytes are filled as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return kScheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') +
           QString::fromLatin1(digest(salt, clear, rounds).toHex());
}

bool PasswordHash::verify(const QString& clear, const QString& stored)
{
    Parsed p;
    if (!parse(stored, &p))
        return false;
    return sameBytes(digest(p.salt, clear, p.rounds), p.hash);
}

bool PasswordHash::isHash(const QString& stored)
{
    Parsed p;
    return parse(stored, &p);
}

} // namespace jov
