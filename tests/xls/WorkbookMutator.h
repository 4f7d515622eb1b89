/*
 * Random damage for fuzzing the reader: one to eight edits, each at a random position. An edit
 * flips a bit, writes a random byte or 0xFF, cuts the rest off, or repeats up to 15 following
 * bytes.
 */
#pragma once

#include <QByteArray>
#include <QRandomGenerator>

namespace jov::test {

// Damages bytes the way the reader's fuzzing needs: flips, overwrites, cuts or repeats a few.
inline QByteArray mutateBytes(QByteArray bytes, QRandomGenerator& random)
{
    const int changes = 1 + int(random.bounded(8));
    for (int k = 0; k < changes && !bytes.isEmpty(); ++k) {
        const qsizetype at = qsizetype(random.bounded(quint32(bytes.size())));
        switch (random.bounded(5)) {
        case 0:
            bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            bytes[at] = char(random.bounded(256));
            break;
        case 2:
            bytes[at] = char(0xFF);
            break;
        case 3:
            // Cutting shrinks the array, so later positions are drawn from the new size, and the
            // loop stops once nothing is left.
            bytes.truncate(at);
            break;
        default:
            bytes.insert(at, bytes.mid(at, qsizetype(random.bounded(16))));
            break;
        }
    }
    return bytes;
}

} // namespace jov::test
