#pragma once

#include "db/FieldInfo.h"

#include <QString>
#include <QVariant>

namespace jov {

// Values typed as text, read the way the grid's editors accept them:
// - dates "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD HH:MM", "YYYY-MM-DD", the grid's "M/D/YYYY" with
//   or without "h:mm[:ss] AM" or "HH:MM[:SS]", and a time alone ("09:05", "9:05 AM"), which
//   stands for day 0 (the posting rules put it on today);
// - numbers with an optional "$" and "%" and "," between thousands;
// - yes/no as 1/0, true/false, yes/no, t/f;
// - texts as they are.
// An empty text is null (an empty text for text columns).
class QuoteValueText
{
public:
    // False with a message for the user when the text does not read as the kind.
    static bool parse(FieldKind kind, const QString& text, QVariant* value, QString* error);
    static bool parseDateTime(const QString& text, QVariant* value);
};

} // namespace jov
