#pragma once

#include <QString>

namespace jov::strings {

// False for an empty part.
bool contains(const QString& whole, const QString& part);
// Every occurrence, scanning left to right; inserted text is never scanned again.
QString replaceAll(const QString& text, const QString& from, const QString& to);
// Pads on the left with fill (a blank when empty) and keeps the rightmost length characters,
// so a longer text is cut from the left.
QString padLeft(const QString& text, int length, const QString& fill = QString());
QString rightmost(const QString& text, int n);
QString removeLineBreaks(const QString& text);
// Index of the last occurrence, -1 when there is none.
int lastPosition(const QString& text, const QString& part);

} // namespace jov::strings
