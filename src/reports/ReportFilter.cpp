/*
 * Rewrites a filter text so that each date column compared in it is wrapped in Int(), and the
 * first quoted date after it becomes a day number. The search repeats after each closing
 * parenthesis that follows.
 */
#include "reports/ReportFilter.h"

#include "base/DayNumber.h"

#include <QDate>

namespace jov {

namespace {

// Letters and digits only; blanks, underscores and operators end an identifier.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

// The text is trimmed, and the first of the three formats that gives a valid date wins.
QDate parseDate(const QString& text)
{
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

} // namespace

QString jetDateRule(const QString& filterText)
{
    static const char* const keys[] = {"date", "quotecompleted", "quotefollowup", "followupsent"};
    QString head;
    QString rest = filterText;
    for (;;) {
        qsizetype at = -1;
        qsizetype keyLength = 0;
        for (const char* key : keys) {
            // Keys are tried in table order, not by position, so an earlier key found later in the
            // text is handled first; the text before it is kept unchanged.
            at = rest.indexOf(QLatin1String(key), 0, Qt::CaseInsensitive);
            if (at >= 0) {
                keyLength = static_cast<qsizetype>(qstrlen(key));
                break;
            }
        }
        if (at < 0)
            return head + rest;
        qsizetype start = at;
        qsizetype end = at + keyLength;
        // Widens the match to the whole identifier around the key.
        while (start > 0 && isWordChar(rest[start - 1]))
            --start;
        while (end < rest.size() && isWordChar(rest[end]))
            ++end;
        const QString identifier = rest.mid(start, end - start);
        QString tail = rest.mid(end);
        const qsizetype open = tail.indexOf(QLatin1Char('\''));
        const qsizetype close = open < 0 ? -1 : tail.indexOf(QLatin1Char('\''), open + 1);
        // A quoted value that is not a date is left as it stands.
        if (close > open && open >= 0) {
            const QDate d = parseDate(tail.mid(open + 1, close - open - 1));
            if (d.isValid())
                tail = tail.left(open) + QString::number(static_cast<qint64>(days::fromDate(d))) +
                       tail.mid(close + 1);
        }
        const QString done = rest.left(start) + QStringLiteral("Int(") + identifier + QLatin1Char(')');
        // Go on after the next ")" that follows.
        const qsizetype paren = tail.indexOf(QLatin1Char(')'));
        // Without a later ")", the rest of the text is not searched for more date columns.
        if (paren < 0)
            return head + done + tail;
        head += done + tail.left(paren + 1);
        rest = tail.mid(paren + 1);
    }
}

} // namespace jov
