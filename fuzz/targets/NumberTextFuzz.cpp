#include "FuzzTargets.h"

#include "base/TextConversion.h"

namespace jov::fuzz {

// Numbers typed into the grid and read from old files: decimals, fractions, mixed numbers.
void numberText(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    convert::leadingInteger(text);
    convert::numberFromText(text);
    // Latin-1 reaches every code unit below 256, control characters included.
    const QString latin = QString::fromLatin1(input);
    convert::leadingInteger(latin);
    convert::numberFromText(latin);
}

} // namespace jov::fuzz
