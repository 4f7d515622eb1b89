// Formula tokens -> the formula's text.
#include "xls/Formula.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/FormulaTokens.h"
#include "xls/XlsError.h"
#include "xls/XlsString.h"

#include <QStringList>

namespace jov::xls {

using namespace formula;

namespace {

// Writes one cell reference, putting a "$" before each part that is not relative. The stored row
// is zero-based and is shown plus one, so row 4 appears as 5.
QString refText(const RefPart& p)
{
    return (p.colRel ? QString() : QStringLiteral("$")) + columnName(p.col) +
           (p.rowRel ? QString() : QStringLiteral("$")) + QString::number(p.row + 1);
}

} // namespace

// Maps an error code to its sheet text; any other code shows as "#ERR" followed by the code in
// decimal, so 3 gives "#ERR3".
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERR%1").arg(code);
    }
}

// Rebuilds infix text from postfix tokens using a stack of strings: operands push their text, and
// operators pop theirs and push the combined text. Popping an empty stack gives "?", and whatever
// remains at the end is joined without separators. No parentheses are added; grouping appears only
// where the tokens hold a parenthesis token.
QString decompileFormula(const QByteArray& tokens, int row, int column,
                         const std::function<QByteArray(int, int)>& sharedTokens)
{
    QStringList stack;
    ByteReader r(tokens, "formula");
    auto pop = [&stack]() { return stack.isEmpty() ? QStringLiteral("?") : stack.takeLast(); };
    try {
        while (!r.atEnd()) {
            const quint8 ptg = r.u8();
            // Token ids from 0x20 up come in three classes of 32 that share a layout, and masking
            // folds them onto 0x20..0x3F, so 0x44 and 0x64 are both handled as 0x24. Lower ids are
            // used unchanged.
            const quint8 base = ptg >= 0x20 ? ((ptg & 0x1F) | 0x20) : ptg;
            switch (base) {
            case PtgExp: {
                const int anchorRow = r.u16();
                const int anchorCol = r.u16() & 0xFF;
                const QByteArray shared = sharedTokens ? sharedTokens(anchorRow, anchorCol) : QByteArray();
                if (shared.isEmpty() || shared.size() == tokens.size())
                    stack.append(QStringLiteral("?"));
                else
                    stack.append(decompileFormula(shared, row, column));
                break;
            }
            case PtgAdd:
            case PtgSub:
            case PtgMul:
            case PtgDiv:
            case PtgPower:
            case PtgConcat:
            case PtgLt:
            case PtgLe:
            case PtgEq:
            case PtgGe:
            case PtgGt:
            case PtgNe: {
                // Indexed by base - PtgAdd, which relies on the ids PtgAdd through PtgNe running
                // consecutively in this order.
                static const char* const ops[] = {"+", "-",  "*", "/",  "^", "&",
                                                  "<", "<=", "=", ">=", ">", "<>"};
                const QString b = pop();
                const QString a = pop();
                stack.append(a + QLatin1String(ops[base - PtgAdd]) + b);
                break;
            }
            case 0x0F: // intersection, union, range
            case 0x10:
            case 0x11: {
                const QString b = pop();
                const QString a = pop();
                stack.append(a +
                             (base == 0x0F   ? QStringLiteral(" ")
                              : base == 0x10 ? QStringLiteral(",")
                                             : QStringLiteral(":")) +
                             b);
                break;
            }
            case PtgUplus:
                stack.append(QLatin1Char('+') + pop());
                break;
            case PtgUminus:
                stack.append(QLatin1Char('-') + pop());
                break;
            case PtgPercent:
                stack.append(pop() + QLatin1Char('%'));
                break;
            case PtgParen:
                stack.append(QLatin1Char('(') + pop() + QLatin1Char(')'));
                break;
            // A missing argument contributes an empty string, which leaves an empty slot between
            // its function's commas.
            case PtgMissArg:
                stack.append(QString());
                break;
            case PtgStr: {
                // Quotes inside the text are doubled again so the result reads back as the same
                // literal.
                QString s = readString(r, true);
                stack.append(QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                             QLatin1Char('"'));
                break;
            }
            case PtgAttr: {
                const quint8 kind = r.u8();
                const quint16 data = r.u16();
                // A choose attribute is followed by a table of data + 1 two-byte entries, which is
                // skipped here. A sum attribute wraps the top operand in SUM(...), and other
                // attribute kinds add nothing to the text.
                if (kind & AttrChoose)
                    r.skip((qsizetype(data) + 1) * 2);
                if (kind & AttrSum)
                    stack.append(QStringLiteral("SUM(") + pop() + QLatin1Char(')'));
                break;
            }
            case PtgErr:
                stack.append(errorText(r.u8()));
                break;
            case PtgBool:
                stack.append(r.u8() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case PtgInt:
                stack.append(QString::number(r.u16()));
                break;
            case PtgNum:
                stack.append(numberText(r.f64()));
                break;
            case 0x21:   // function, fixed arguments
            case 0x22: { // function, variable arguments
                // The variable form keeps the argument count in its low 7 bits. The fixed form
                // takes the count from the function table, or 0 for an unknown index, whose
                // arguments then stay on the stack for later tokens.
                const int count = base == 0x22 ? (r.u8() & 0x7F) : -1;
                const quint16 index = r.u16() & 0x7FFF;
                const Function* f = functionByIndex(index);
                const int n = count >= 0 ? count : (f ? f->fixedArgs : 0);
                QStringList args;
                for (int k = 0; k < n; ++k)
                    args.prepend(pop());
                const QString name = f ? QLatin1String(f->name) : QStringLiteral("FUNC%1").arg(index);
                stack.append(name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
                break;
            }
            case 0x24:   // reference
            case 0x2C: { // reference relative to the cell (shared formulas)
                const quint16 rw = r.u16();
                const quint16 cl = r.u16();
                // refPart turns the raw row and column words into a row, a column and relative
                // flags; the 0x2C form passes true so they are taken relative to row and column.
                stack.append(refText(refPart(rw, cl, base == 0x2C, row, column)));
                break;
            }
            case 0x25:
            case 0x2D: {
                // An area stores both rows before both columns.
                const quint16 r1 = r.u16(), r2 = r.u16(), c1 = r.u16(), c2 = r.u16();
                const bool n = base == 0x2D;
                stack.append(refText(refPart(r1, c1, n, row, column)) + QLatin1Char(':') +
                             refText(refPart(r2, c2, n, row, column)));
                break;
            }
            // These forms read as "#REF!", and their payload is skipped unread.
            case 0x2A:
                r.skip(4);
                stack.append(QStringLiteral("#REF!"));
                break;
            case 0x2B:
                r.skip(8);
                stack.append(QStringLiteral("#REF!"));
                break;
            case 0x23:
                // Shown as "NAME" followed by the low 16 bits of the 4-byte name index.
                stack.append(QStringLiteral("NAME%1").arg(r.u32() & 0xFFFF));
                break;
            default:
                // An unknown token's length cannot be known, so nothing after it can be read;
                // decoding stops with "?" after the text so far.
                stack.append(QStringLiteral("?"));
                return stack.join(QString());
            }
        }
    } catch (const XlsError&) {
        // An XlsError thrown while reading keeps what was decoded so far and adds "?".
        stack.append(QStringLiteral("?"));
    }
    return stack.join(QString());
}

} // namespace jov::xls
