// Computing a formula's result from its tokens and the sheet's cells.
#include "xls/Formula.h"

#include "xls/ByteReader.h"
#include "xls/FormulaTokens.h"
#include "xls/XlsError.h"
#include "xls/XlsString.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jov::xls {

using namespace formula;

namespace {

// A stack entry. It is either a computed value or, when isRange is set, an inclusive block of
// cells r1..r2, c1..c2 with r1 <= r2 and c1 <= c2. The block is not read yet, so aggregates can
// walk it cell by cell.
struct Operand
{
    CellValue value;
    bool isRange = false;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};

CellValue errorValue(quint8 code)
{
    CellValue v;
    v.type = CellType::Error;
    v.error = code;
    return v;
}

// Any infinite or NaN result becomes the #NUM! error (0x24); 10^400 is one such case.
CellValue numberValue(double n)
{
    if (!std::isfinite(n))
        return errorValue(0x24);
    CellValue v;
    v.type = CellType::Number;
    v.number = n;
    return v;
}

CellValue boolValue(bool b)
{
    CellValue v;
    v.type = CellType::Boolean;
    v.boolean = b;
    return v;
}

CellValue textValue(const QString& t)
{
    CellValue v;
    v.type = CellType::Text;
    v.text.text = t;
    return v;
}

// Runs the postfix tokens on a stack of operands. Malformed or unsupported input makes run return
// nullopt, so the caller keeps its cached result. Errors that belong to sheet semantics, such as
// division by zero, are returned as error values instead.
class Evaluator
{
public:
    Evaluator(int row, int col, const std::function<CellValue(int, int)>& cellValue, const RangeReader& range)
        : m_row(row), m_col(col), m_cell(cellValue), m_range(range)
    {
    }

    std::optional<CellValue> run(const QByteArray& tokens)
    {
        ByteReader r(tokens, "formula");
        while (!r.atEnd()) {
            const quint8 ptg = r.u8();
            const quint8 base = ptg >= 0x20 ? ((ptg & 0x1F) | 0x20) : ptg;
            switch (base) {
            case PtgAdd:
            case PtgSub:
            case PtgMul:
            case PtgDiv:
            case PtgPower: {
                // Too few operands means the tokens are malformed. b is popped first because it
                // was pushed last.
                if (m_stack.size() < 2)
                    return std::nullopt;
                const CellValue b = number(pop());
                const CellValue a = number(pop());
                push(arithmetic(base, a, b));
                break;
            }
            case PtgConcat: {
                if (m_stack.size() < 2)
                    return std::nullopt;
                const CellValue b = scalar(pop());
                const CellValue a = scalar(pop());
                // An error on the left wins over one on the right. Other values turn into text as
                // text() does, so 1&TRUE gives "1TRUE".
                if (a.type == CellType::Error)
                    push(a);
                else if (b.type == CellType::Error)
                    push(b);
                else
                    push(textValue(text(a) + text(b)));
                break;
            }
            case PtgLt:
            case PtgLe:
            case PtgEq:
            case PtgGe:
            case PtgGt:
            case PtgNe: {
                if (m_stack.size() < 2)
                    return std::nullopt;
                const CellValue b = scalar(pop());
                const CellValue a = scalar(pop());
                push(compare(base, a, b));
                break;
            }
            // Both leave the top operand as it is.
            case PtgUplus:
            case PtgParen:
                break;
            case PtgUminus:
            case PtgPercent: {
                if (m_stack.empty())
                    return std::nullopt;
                const CellValue a = number(pop());
                if (a.type == CellType::Error)
                    push(a);
                else
                    push(numberValue(base == PtgUminus ? -a.number : a.number / 100));
                break;
            }
            case PtgStr:
                push(textValue(readString(r, true)));
                break;
            case PtgAttr: {
                const quint8 kind = r.u8();
                r.u16();
                // Choose attributes cannot be evaluated. Other attribute kinds are read past
                // without touching the stack, so a function such as IF receives all its arguments
                // already computed.
                if (kind & AttrChoose)
                    return std::nullopt;
                if (kind & AttrSum) {
                    if (m_stack.empty())
                        return std::nullopt;
                    // A sum attribute aggregates only the top operand, with index 4, which ends in
                    // the sum branch of aggregate.
                    std::vector<Operand> args{popOperand()};
                    push(aggregate(4, args));
                }
                break;
            }
            case PtgErr:
                push(errorValue(r.u8()));
                break;
            case PtgBool:
                push(boolValue(r.u8() != 0));
                break;
            case PtgInt:
                push(numberValue(r.u16()));
                break;
            case PtgNum:
                push(numberValue(r.f64()));
                break;
            case 0x21:
            case 0x22: {
                const int count = base == 0x22 ? (r.u8() & 0x7F) : -1;
                const quint16 index = r.u16() & 0x7FFF;
                const Function* f = functionByIndex(index);
                // Functions that are unknown, or that compilable() rejects, are not evaluated.
                if (!f || !compilable(index))
                    return std::nullopt;
                const int n = count >= 0 ? count : f->fixedArgs;
                if (int(m_stack.size()) < n)
                    return std::nullopt;
                // The top n operands are the arguments in written order; they are copied out
                // before the stack shrinks.
                std::vector<Operand> args(m_stack.end() - n, m_stack.end());
                m_stack.resize(m_stack.size() - n);
                const std::optional<CellValue> v = call(index, args);
                if (!v)
                    return std::nullopt;
                push(*v);
                break;
            }
            case 0x24:
            case 0x2C: {
                const quint16 rw = r.u16();
                const quint16 cl = r.u16();
                const RefPart p = refPart(rw, cl, base == 0x2C, m_row, m_col);
                // A single cell is pushed as a one-cell range, and its value is read only when an
                // operator or function needs it.
                m_stack.push_back(Operand{{}, true, p.row, p.col, p.row, p.col});
                break;
            }
            case 0x25:
            case 0x2D: {
                const quint16 r1 = r.u16(), r2 = r.u16(), c1 = r.u16(), c2 = r.u16();
                const RefPart a = refPart(r1, c1, base == 0x2D, m_row, m_col);
                const RefPart b = refPart(r2, c2, base == 0x2D, m_row, m_col);
                // The corners are normalized so that a reversed area still covers the same block.
                m_stack.push_back(Operand{{},
                                          true,
                                          std::min(a.row, b.row),
                                          std::min(a.col, b.col),
                                          std::max(a.row, b.row),
                                          std::max(a.col, b.col)});
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // A well-formed formula leaves exactly one operand. A range too large to aggregate has set
        // m_unsupported, which also ends here with nullopt.
        if (m_stack.size() != 1 || m_unsupported)
            return std::nullopt;
        // A one-cell reference as the result is read now and a larger range becomes #VALUE!; an
        // empty cell then counts as 0.
        CellValue v = scalar(m_stack.back());
        if (v.type == CellType::Blank)
            v = numberValue(0);
        return v;
    }

private:
    void push(const CellValue& v) { m_stack.push_back(Operand{v}); }
    Operand popOperand()
    {
        Operand o = m_stack.back();
        m_stack.pop_back();
        return o;
    }
    Operand pop() { return popOperand(); }

    // A multi-cell range used where a single value is needed gives #VALUE! (0x0F); a one-cell
    // range reads that cell through m_cell.
    CellValue scalar(const Operand& o) const
    {
        if (!o.isRange)
            return o.value;
        if (o.r1 != o.r2 || o.c1 != o.c2)
            return errorValue(0x0F);
        return m_cell(o.r1, o.c1);
    }
    // Numbers are written with up to 15 significant digits, so 0.1+0.2 joins as "0.3". Blanks and
    // errors give an empty string.
    static QString text(const CellValue& v)
    {
        switch (v.type) {
        case CellType::Number:
            return QString::number(v.number, 'g', 15);
        case CellType::Text:
            return v.text.text;
        case CellType::Boolean:
            return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        default:
            return QString();
        }
    }
    // Converts a value for arithmetic. Blank becomes 0, TRUE becomes 1 and FALSE 0, and text that
    // parses as a number after trimming becomes that number (" 12 " gives 12). Other text becomes
    // #VALUE!, and errors and numbers pass through.
    CellValue number(const Operand& o) const
    {
        const CellValue v = scalar(o);
        switch (v.type) {
        case CellType::Blank:
            return numberValue(0);
        case CellType::Boolean:
            return numberValue(v.boolean ? 1 : 0);
        case CellType::Text: {
            bool ok = false;
            const double n = v.text.text.trimmed().toDouble(&ok);
            return ok ? numberValue(n) : errorValue(0x0F);
        }
        default:
            return v;
        }
    }
    static CellValue arithmetic(quint8 op, const CellValue& a, const CellValue& b)
    {
        if (a.type == CellType::Error)
            return a;
        if (b.type == CellType::Error)
            return b;
        switch (op) {
        case PtgAdd:
            return numberValue(a.number + b.number);
        case PtgSub:
            return numberValue(a.number - b.number);
        case PtgMul:
            return numberValue(a.number * b.number);
        case PtgDiv:
            // Division by zero gives #DIV/0! (0x07) rather than an infinity. A power that
            // overflows or has no real result, such as (-8)^(1/3), becomes #NUM! through
            // numberValue.
            return b.number == 0 ? errorValue(0x07) : numberValue(a.number / b.number);
        default:
            return numberValue(std::pow(a.number, b.number));
        }
    }
    // Numbers before texts before TRUE/FALSE; an empty cell counts as 0, "" or FALSE.
    static CellValue compare(quint8 op, CellValue a, CellValue b)
    {
        if (a.type == CellType::Error)
            return a;
        if (b.type == CellType::Error)
            return b;
        // A blank side takes the empty form of the other side's type, so an empty cell equals 0,
        // "" and FALSE; two blanks compare as 0 = 0.
        auto fill = [](CellValue& v, const CellValue& other) {
            if (v.type != CellType::Blank)
                return;
            if (other.type == CellType::Text)
                v = textValue(QString());
            else if (other.type == CellType::Boolean)
                v = boolValue(false);
            else
                v = numberValue(0);
        };
        fill(a, b);
        fill(b, a);
        auto rank = [](const CellValue& v) {
            return v.type == CellType::Number ? 0 : v.type == CellType::Text ? 1 : 2;
        };
        // Values of different types order by rank alone, so 5<"a" and "z"<FALSE are both TRUE.
        // Texts compare without regard to case, so "a"="A" is TRUE.
        int order = 0;
        if (rank(a) != rank(b))
            order = rank(a) < rank(b) ? -1 : 1;
        else if (a.type == CellType::Number)
            order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        else if (a.type == CellType::Text)
            order = a.text.text.compare(b.text.text, Qt::CaseInsensitive);
        else
            order = int(a.boolean) - int(b.boolean);
        switch (op) {
        case PtgLt:
            return boolValue(order < 0);
        case PtgLe:
            return boolValue(order <= 0);
        case PtgEq:
            return boolValue(order == 0);
        case PtgGe:
            return boolValue(order >= 0);
        case PtgGt:
            return boolValue(order > 0);
        default:
            return boolValue(order != 0);
        }
    }
    // SUM, AVERAGE, MIN, MAX, COUNT: numbers of ranges count, other cells there do not;
    // direct arguments must be numbers (or convert to them).
    CellValue aggregate(quint16 index, const std::vector<Operand>& args) const
    {
        // lo and hi start from the first number added, so with no numbers the min and max results
        // are 0 and the average is #DIV/0!.
        double sum = 0, lo = 0, hi = 0;
        qint64 count = 0;
        auto add = [&](double v) {
            lo = count == 0 ? v : std::min(lo, v);
            hi = count == 0 ? v : std::max(hi, v);
            sum += v;
            ++count;
        };
        for (const Operand& o : args) {
            if (o.isRange) {
                // Width times height is computed in 64 bits so that a huge block cannot overflow
                // the product.
                if (qint64(o.r2 - o.r1 + 1) * (o.c2 - o.c1 + 1) > 1000000) {
                    m_unsupported = true; // too large to go through here: the saved result stays
                    return errorValue(0x24);
                }
                std::optional<CellValue> error;
                // Cells that do not exist are neither numbers nor errors: they are skipped.
                auto visit = [&](const CellValue& v) {
                    // Index 0 ignores errors inside ranges; every other index stops at the first
                    // error and returns it.
                    if (v.type == CellType::Error && index != 0) {
                        error = v;
                        return false;
                    }
                    if (v.type == CellType::Number)
                        add(v.number);
                    return true;
                };
                // With a range reader the block is read in one walk; otherwise each cell is
                // fetched through m_cell, row by row, stopping at the first error.
                if (m_range) {
                    m_range(o.r1, o.c1, o.r2, o.c2, visit);
                } else {
                    for (int r = o.r1; r <= o.r2 && !error; ++r) {
                        for (int c = o.c1; c <= o.c2 && visit(m_cell(r, c)); ++c) {
                        }
                    }
                }
                if (error)
                    return *error;
                continue;
            }
            const CellValue v = number(o);
            // A direct argument that fails to convert is skipped for index 0 and returned as the
            // result by the other indices. The count therefore skips a text like "abc" but counts
            // "5".
            if (v.type == CellType::Error) {
                if (index == 0)
                    continue;
                return v;
            }
            add(v.number);
        }
        switch (index) {
        case 0:
            return numberValue(double(count));
        case 5:
            return count == 0 ? errorValue(0x07) : numberValue(sum / double(count));
        case 6:
            return numberValue(lo);
        case 7:
            return numberValue(hi);
        default:
            return numberValue(sum);
        }
    }
    std::optional<CellValue> call(quint16 index, const std::vector<Operand>& args) const
    {
        switch (index) {
        // IF. The condition may be a number (non-zero is true), a boolean, or the text TRUE or
        // FALSE in any case; other text gives #VALUE!, an error passes through, and an empty cell
        // counts as false. With no third argument, a false condition gives FALSE.
        case 1: {
            const CellValue cond = scalar(args[0]);
            bool truth = false;
            switch (cond.type) {
            case CellType::Error:
                return cond;
            case CellType::Number:
                truth = cond.number != 0;
                break;
            case CellType::Boolean:
                truth = cond.boolean;
                break;
            case CellType::Text:
                if (cond.text.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                    truth = true;
                else if (cond.text.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0)
                    return errorValue(0x0F);
                break;
            default:
                break;
            }
            if (truth)
                return scalar(args[1]);
            return args.size() > 2 ? scalar(args[2]) : boolValue(false);
        }
        // Absolute value of the argument after converting it to a number.
        case 24: {
            const CellValue v = number(args[0]);
            return v.type == CellType::Error ? v : numberValue(std::fabs(v.number));
        }
        // Rounds at the truncated digit count, with halves going away from zero. With digits 1,
        // 1.25 becomes 12.5, rounds to 13 and gives 1.3; with digits -2, 1234 becomes 12.34,
        // rounds to 12 and gives 1200.
        case 27: {
            const CellValue v = number(args[0]);
            const CellValue digits = number(args[1]);
            if (v.type == CellType::Error)
                return v;
            if (digits.type == CellType::Error)
                return digits;
            const double scale = std::pow(10.0, std::trunc(digits.number));
            return numberValue(std::round(v.number * scale) / scale);
        }
        default:
            // Every other accepted index goes to aggregate.
            return aggregate(index, args);
        }
    }

    int m_row;
    int m_col;
    // Held by reference, so the callables passed in must outlive the Evaluator; evaluateFormula
    // keeps it as a temporary within one call.
    const std::function<CellValue(int, int)>& m_cell;
    const RangeReader& m_range;
    std::vector<Operand> m_stack;
    // Mutable because aggregate, a const member, sets it.
    mutable bool m_unsupported = false;
};

} // namespace

std::optional<CellValue> evaluateFormula(const QByteArray& tokens, int row, int column,
                                         const std::function<CellValue(int, int)>& cellValue,
                                         const RangeReader& rangeValues)
{
    // An XlsError thrown while reading the tokens also gives nullopt, so the cached result stays.
    try {
        return Evaluator(row, column, cellValue, rangeValues).run(tokens);
    } catch (const XlsError&) {
        return std::nullopt;
    }
}

} // namespace jov::xls
