#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace jov {

class Connection;
struct QuotePrimaryDate;

// The other quote file of a merge: opening it, and the statements over its quotes.
class MergeSource
{
public:
    // The columns the review writes into the other file.
    static const QStringList& markColumns(); // Marked, Flagged, Done

    // Opens the other file for reading and writing. Returns an empty text on success, else
    // the message for the user (caption "File Error"): a legacy Access file gets the text the
    // rest of the program gives for such files.
    static QString open(Connection& other, const QString& path);
    // The other file has a quote table with the columns the merge needs; otherwise the message.
    static QString checkQuoteTable(Connection& other, const QString& path);

    // The marked quotes (to add or to replace), ordered by the chosen milestone. A server
    // location takes only the quotes of its warehouse (bound as the one parameter).
    static QString markedStatement(const QuotePrimaryDate& order, const QString& warehouse,
                                   QVariantList* params);

    // A date in the merge list: the date only, as m/d/yy; blank before 1 January 1900 or when
    // empty.
    static QString listDateText(const QVariant& value);
};

} // namespace jov
