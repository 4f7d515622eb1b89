#pragma once

#include <QByteArray>
#include <QString>

namespace jov::fuzz {

// A private folder of this process for the parsers that read files, and one file in it
// (re)written with the bytes given; returns its path.
QString scratchFolder();
QString writeScratchFile(const QString& name, const QByteArray& bytes);

// Splits an input into the parts a target needs, cut at the line "--part--" (missing parts
// are empty), so one corpus file can hold several files or arguments.
QList<QByteArray> splitParts(const QByteArray& input, int count);

} // namespace jov::fuzz
