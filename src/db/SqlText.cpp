/*
 * Implements the statement-text helpers on one scanner that steps over quoted texts, quoted
 * identifiers, dollar-quoted texts and comments and passes each remaining character to a callback.
 * toNumberedParameters, parameterCount and split look for "?" or ";" among the characters
 * reported. baseTable also tracks parenthesis depth to find the outermost FROM, then reads the
 * name after it with its own small parser. The callback's return value lets it skip characters,
 * though each callback here returns 0.
 */
#include "db/SqlText.h"

#include <functional>

namespace jov {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Walks the statement and calls visit(i) for every character that is outside texts, quoted
// identifiers and comments; visit returns how many characters it consumed (0 = just this one).
void scan(const QString& s, const std::function<int(qsizetype)>& visit)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Starts on the opening quote and leaves i just past the closing one, or at or past the end
    // when the span is never closed.
    auto skipQuoted = [&](QChar close, bool backslashEscapes) {
        ++i;
        while (i < n) {
            if (backslashEscapes && s[i] == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (s[i] == close) {
                // A doubled closing quote ('' or "") stands for one quote inside and does not end
                // the span; a doubled ']' does end it.
                if (i + 1 < n && s[i + 1] == close && close != QLatin1Char(']')) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            // Backslash escapes apply only when the E before the quote is a word of its own, so in
            // "type'x'" the e belongs to a name and does not count.
            const bool escaped = i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !isIdentChar(s[i - 2]));
            skipQuoted(c, escaped);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            skipQuoted(c, false);
        } else if (c == QLatin1Char('[')) {
            skipQuoted(QLatin1Char(']'), false);
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // The newline ending the comment is then visited like any other character.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            // Nested openings are counted so the comment ends only at the close matching the first
            // open; an unclosed comment runs to the end.
            int depth = 0;
            while (i < n) {
                if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('$') && (i == 0 || !isIdentChar(s[i - 1]))) {
            // $tag$ ... $tag$ (a "$1" parameter is no dollar quote: digits cannot start a tag)
            qsizetype j = i + 1;
            // The tag is letters, digits and underscores up to the next '$'; "$$" has an empty
            // tag.
            while (j < n && s[j] != QLatin1Char('$') && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            // Example: "$body$" opens a dollar quote, while "$1$" starts with a digit and is
            // visited as plain characters.
            const bool tagOk = j < n && s[j] == QLatin1Char('$') && !(j > i + 1 && s[i + 1].isDigit());
            if (!tagOk) {
                i += 1 + visit(i);
                continue;
            }
            const QString tag = s.mid(i, j - i + 1);
            const qsizetype end = s.indexOf(tag, j + 1);
            // Without a closing tag the rest of the statement counts as quoted.
            i = end < 0 ? n : end + tag.size();
        } else {
            i += 1 + visit(i);
        }
    }
}

bool keywordAt(const QString& s, qsizetype i, QLatin1StringView word)
{
    const qsizetype len = word.size();
    // The word must stand alone, with no identifier character right before or after it, so "FROM"
    // matches neither "xfrom" nor "FROMAGE".
    if (i + len > s.size() || (i > 0 && isIdentChar(s[i - 1])))
        return false;
    if (i + len < s.size() && isIdentChar(s[i + len]))
        return false;
    return QStringView(s).mid(i, len).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray SqlText::toNumberedParameters(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype copied = 0;
    int number = 0;
    // Example: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with count 1, because the quoted
    // mark is never visited.
    scan(sql, [&](qsizetype i) {
        if (sql[i] == QLatin1Char('?')) {
            out += QStringView(sql).mid(copied, i - copied);
            out += QLatin1Char('$') + QString::number(++number);
            copied = i + 1;
        }
        return 0;
    });
    out += QStringView(sql).mid(copied);
    if (count)
        *count = number;
    return out.toUtf8();
}

int SqlText::parameterCount(const QString& sql)
{
    int number = 0;
    scan(sql, [&](qsizetype i) {
        if (sql[i] == QLatin1Char('?'))
            ++number;
        return 0;
    });
    return number;
}

QStringList SqlText::split(const QString& sql)
{
    QStringList out;
    qsizetype start = 0;
    // Each piece is trimmed and dropped when nothing is left, so "SELECT 1; ;" yields one
    // statement.
    auto take = [&](qsizetype end) {
        const QString piece = sql.mid(start, end - start).trimmed();
        if (!piece.isEmpty())
            out << piece;
    };
    scan(sql, [&](qsizetype i) {
        if (sql[i] == QLatin1Char(';')) {
            take(i);
            start = i + 1;
        }
        return 0;
    });
    // The text after the last ';' is the final statement.
    take(sql.size());
    return out;
}

QString SqlText::baseTable(const QString& select)
{
    int depth = 0;
    qsizetype fromAt = -1;
    // Parentheses inside texts are never seen; depth counts the others so a FROM inside a subquery
    // or function call is passed over.
    scan(select, [&](qsizetype i) {
        const QChar c = select[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (fromAt < 0 && depth == 0 && keywordAt(select, i, QLatin1StringView("FROM")))
            fromAt = i + 4;
        return 0;
    });
    if (fromAt < 0)
        return QString();
    // From here the text is read directly, not through scan: blanks, then name parts joined by
    // '.'.
    qsizetype i = fromAt;
    const qsizetype n = select.size();
    while (i < n && select[i].isSpace())
        ++i;
    QString name;
    // Qualified names (schema.table): the last part names the table.
    while (i < n) {
        const QChar c = select[i];
        QChar close;
        if (c == QLatin1Char('"'))
            close = QLatin1Char('"');
        else if (c == QLatin1Char('['))
            close = QLatin1Char(']');
        else if (c == QLatin1Char('`'))
            close = QLatin1Char('`');
        // A quoted part replaces any earlier part; inside "..." a doubled quote is kept as one
        // quote.
        if (!close.isNull()) {
            name.clear();
            ++i;
            while (i < n) {
                if (select[i] == close) {
                    if (close == QLatin1Char('"') && i + 1 < n && select[i + 1] == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += select[i++];
            }
        } else if (isIdentChar(c)) {
            // An unquoted part is the run of identifier characters.
            name.clear();
            while (i < n && isIdentChar(select[i]))
                name += select[i++];
        } else {
            // Anything else, such as the '(' of a subquery, ends the name, and what was read so
            // far is returned, possibly empty.
            break;
        }
        // Example: FROM main."Order Items" WHERE gives Order Items; a blank before a '.' ends the
        // name at the part before it.
        if (i < n && select[i] == QLatin1Char('.'))
            ++i;
        else
            break;
    }
    return name;
}

// The message names both counts, and shownSql goes with it as the statement.
Error SqlText::parameterMismatch(qsizetype given, int marks, const QString& shownSql)
{
    return Error(ErrorKind::General,
                 QStringLiteral("%1 parameters given, the statement has %2.").arg(given).arg(marks),
                 shownSql);
}

} // namespace jov
