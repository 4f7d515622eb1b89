#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>

namespace jov::demo {

// A small seeded generator (splitmix64). The standard library's distributions differ between
// implementations; this one gives the same demo data on every platform for the same seed.
class DemoRandom
{
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double real(double low, double high) { return low + (high - low) * real(); }
    // In [low, high].
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
    bool chance(double probability) { return real() < probability; }
    template <typename List> const auto& pick(const List& list)
    {
        return list[between(0, int(list.size()) - 1)];
    }

    // A version-4 GUID drawn from this generator, upper case without braces.
    QString guid()
    {
        QByteArray bytes(16, Qt::Uninitialized);
        for (int i = 0; i < 16; i += 8) {
            const std::uint64_t v = next();
            for (int b = 0; b < 8; ++b)
                bytes[i + b] = char((v >> (8 * b)) & 0xFF);
        }
        bytes[6] = char((bytes[6] & 0x0F) | 0x40);
        bytes[8] = char((bytes[8] & 0x3F) | 0x80);
        return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
    }

    // A seed that depends only on a text (a location code), so each location's data stays the
    // same whichever order the locations are built in.
    static std::uint64_t seedOf(const QString& text)
    {
        std::uint64_t h = 1469598103934665603ULL;
        for (QChar c : text) {
            h ^= c.unicode();
            h *= 1099511628211ULL;
        }
        return h;
    }

private:
    std::uint64_t m_state;
};

} // namespace jov::demo
