#pragma once

#include <QStringList>

namespace jov {
class Connection;
}

namespace jov {

// The captions of the four user-captioned percent columns, kept in the quote file's system row
// so that every user of a location sees the same ones.
class QuotePercentCaptions
{
public:
    static const QStringList& fields(); // "QGroovedPercentCaption", ...
    // Writes the four captions and counts the change, in one transaction. Errors are thrown.
    static void write(Connection& connection, const QStringList& captions);
};

} // namespace jov
