/*
 * Small text helpers that settle empty patterns and non-positive lengths up front: an empty part
 * is never found, an empty from leaves the text unchanged, and a length of zero or less gives an
 * empty text.
 */
#include "base/StringHelpers.h"

namespace jov::strings {

bool contains(const QString& whole, const QString& part)
{
    return !part.isEmpty() && whole.contains(part);
}

QString replaceAll(const QString& text, const QString& from, const QString& to)
{
    if (from.isEmpty())
        return text;
    QString out;
    qsizetype start = 0;
    // Each search resumes at start, past the last match in the original text, so replacing "aa"
    // with "b" in "aaa" gives "ba".
    for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from, start)) {
        out += QStringView(text).mid(start, at - start);
        out += to;
        start = at + from.size();
    }
    out += QStringView(text).mid(start);
    return out;
}

QString padLeft(const QString& text, int length, const QString& fill)
{
    if (length <= 0)
        return QString();
    const QString f = fill.isEmpty() ? QStringLiteral(" ") : fill;
    QString out = text;
    // A fill of several characters can overshoot, and right(length) then trims from the left: "7"
    // padded to 2 with "ab" becomes "ab7" and then "b7".
    while (out.size() < length)
        out.prepend(f);
    return out.right(length);
}

QString rightmost(const QString& text, int n)
{
    return n <= 0 ? QString() : text.right(n);
}

QString removeLineBreaks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

int lastPosition(const QString& text, const QString& part)
{
    if (part.isEmpty())
        return -1;
    return static_cast<int>(text.lastIndexOf(part));
}

} // namespace jov::strings
