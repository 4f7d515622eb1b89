#pragma once

#include <QString>

namespace jov {

// Salted, iterated SHA-256 for the passwords and passcodes the program only has to
// recognise. Stored form: "sha256$<rounds>$<salt hex>$<hash hex>". Callers decide about
// letter case (most of them lower-case the entry before hashing).
class PasswordHash
{
public:
    static constexpr int kDefaultRounds = 10000;

    // A new salt from the system's random source on every call.
    static QString make(const QString& clear, int rounds = kDefaultRounds);
    // False for a malformed stored value, never an exception.
    static bool verify(const QString& clear, const QString& stored);
    static bool isHash(const QString& stored);
};

} // namespace jov
