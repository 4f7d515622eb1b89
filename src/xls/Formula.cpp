#include "xls/Formula.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/XlsError.h"
#include "xls/XlsString.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace jov::xls {

namespace {

// Token numbers of the formula form.
enum Ptg : quint8 {
    PtgExp = 0x01,
    PtgAdd = 0x03,
    PtgSub = 0x04,
    PtgMul = 0x05,
    PtgDiv = 0x06,
    PtgPower = 0x07,
    PtgConcat = 0x08,
    PtgLt = 0x09,
    PtgLe = 0x0A,
    PtgEq = 0x0B,
    PtgGe = 0x0C,
    PtgGt = 0x0D,
    PtgNe = 0x0E,
    PtgUplus = 0x12,
    PtgUminus = 0x13,
    PtgPercent = 0x14,
    PtgParen = 0x15,
    PtgMissArg = 0x16,
    PtgStr = 0x17,
    PtgAttr = 0x19,
    PtgErr = 0x1C,
    PtgBool = 0x1D,
    PtgInt = 0x1E,
    PtgNum = 0x1F,
    // Operand and function tokens in their value form (reference form: minus 0x20).
    PtgFuncV = 0x41,
    PtgFuncVarV = 0x42,
    PtgRefV = 0x44,
    PtgAreaV = 0x45,
};

constexpr quint8 AttrSemi = 0x01, AttrIf = 0x02, AttrChoose = 0x04, AttrGoto = 0x08, AttrSum = 0x10,
                 AttrSpace = 0x40;

// One entry of the function table. index is the number stored in function tokens, and fixedArgs is
// the argument count that a fixed-argument token implies. referenceArgs makes emitTokens write the
// arguments in reference form, so ranges reach the function as ranges.
struct Function
{
    quint16 index;
    const char* name;
    int fixedArgs; // -1: a variable number
    bool referenceArgs;
};

// Searched linearly: by index when reading, by upper-case name when writing. Names outside
// compilable() still decode to their text, while an index missing here decodes as FUNC followed by
// the number.
constexpr Function kFunctions[] = {
    {0, "COUNT", -1, true},      {1, "IF", -1, false},
    {2, "ISNA", 1, false},       {3, "ISERROR", 1, false},
    {4, "SUM", -1, true},        {5, "AVERAGE", -1, true},
    {6, "MIN", -1, true},        {7, "MAX", -1, true},
    {19, "PI", 0, false},        {20, "SQRT", 1, false},
    {24, "ABS", 1, false},       {25, "INT", 1, false},
    {27, "ROUND", 2, false},     {31, "MID", 3, false},
    {32, "LEN", 1, false},       {36, "AND", -1, false},
    {37, "OR", -1, false},       {38, "NOT", 1, false},
    {39, "MOD", 2, false},       {48, "TEXT", 2, false},
    {65, "DATE", 3, false},      {74, "NOW", 0, false},
    {102, "VLOOKUP", -1, false}, {112, "LOWER", 1, false},
    {113, "UPPER", 1, false},    {115, "LEFT", -1, false},
    {116, "RIGHT", -1, false},   {118, "TRIM", 1, false},
    {169, "COUNTA", -1, true},   {183, "PRODUCT", -1, true},
    {212, "ROUNDUP", 2, false},  {213, "ROUNDDOWN", 2, false},
    {221, "TODAY", 0, false},    {336, "CONCATENATE", -1, false},
    {345, "SUMIF", -1, true},
};

// The functions the compiler writes and the evaluator computes.
bool compilable(quint16 index)
{
    // COUNT, IF, SUM, AVERAGE, MIN, MAX, ABS and ROUND. These are exactly the indexes that
    // Evaluator::call handles directly or through aggregate, and functionByName hides every other
    // entry from the parser.
    switch (index) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 24:
    case 27:
        return true;
    default:
        return false;
    }
}

// Returns the first entry with this index, or null. Callers fall back to FUNC text or to no
// result.
const Function* functionByIndex(quint16 index)
{
    for (const Function& f : kFunctions) {
        if (f.index == index)
            return &f;
    }
    return nullptr;
}

// The comparison is case-sensitive, but the parser upper-cases words first, so "sum(" finds SUM. A
// listed name that is not compilable returns null, and the parser then reports it as not known.
const Function* functionByName(const QString& name)
{
    for (const Function& f : kFunctions) {
        if (QLatin1String(f.name) == name && compilable(f.index))
            return &f;
    }
    return nullptr;
}

// Shortest text that reads back to the same double, so 0.1 prints as "0.1" and not with seventeen
// digits.
QString numberText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// ---------------------------------------------------------------------------------------------
// Compiler: text -> tree -> tokens.

struct Node
{
    // Which fields matter depends on kind. number serves Number and text serves Text; row/col
    // serve Ref, with row2/col2 added for Area. op serves Unary and Binary, and function serves
    // Call. args owns the child nodes: one child for Unary, Percent and Paren, two for Binary, and
    // one per argument for Call.
    enum Kind { Number, Text, Boolean, Ref, Area, Unary, Binary, Paren, Percent, Call } kind = Number;
    double number = 0;
    QString text;
    bool boolean = false;
    int row = 0, col = 0, row2 = 0, col2 = 0;
    bool rowAbs = false, colAbs = false, row2Abs = false, col2Abs = false;
    quint8 op = 0;
    const Function* function = nullptr;
    std::vector<std::unique_ptr<Node>> args;
};

std::unique_ptr<Node> makeNode(Node::Kind kind)
{
    auto n = std::make_unique<Node>();
    n->kind = kind;
    return n;
}

// One method per precedence level, lowest first: comparison, & concatenation, + and -, * and /, ^,
// then prefix signs and postfix %, then primary. Each level loops, so operators of one level group
// to the left: "1-2-3" becomes (1-2)-3. m_i is the read position in m_s, and every error throws
// XlsError through fail.
class Parser
{
public:
    explicit Parser(const QString& text) : m_s(text) {}

    // Any non-blank text left after the top level is an error, so "1 2" fails with unexpected "2".
    std::unique_ptr<Node> parse()
    {
        auto n = comparison();
        skipBlanks();
        if (m_i < m_s.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_s.mid(m_i, 10)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw XlsError(QStringLiteral("The formula \"%1\" cannot be written: %2.").arg(m_s, what));
    }
    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    // Skips blanks first, so spaces may come before any operator. It matches a fixed prefix, so
    // callers must try longer operators before their prefixes.
    bool take(QStringView t)
    {
        skipBlanks();
        if (QStringView(m_s).mid(m_i).startsWith(t)) {
            m_i += t.size();
            return true;
        }
        return false;
    }
    std::unique_ptr<Node> binary(quint8 op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = makeNode(Node::Binary);
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }
    // The two-character operators must be tried before "<" and ">". Otherwise "A1<=2" would take
    // "<" and then fail on "=2".
    std::unique_ptr<Node> comparison()
    {
        auto a = concat();
        for (;;) {
            quint8 op = 0;
            if (take(u"<>"))
                op = PtgNe;
            else if (take(u"<="))
                op = PtgLe;
            else if (take(u">="))
                op = PtgGe;
            else if (take(u"<"))
                op = PtgLt;
            else if (take(u">"))
                op = PtgGt;
            else if (take(u"="))
                op = PtgEq;
            else
                return a;
            a = binary(op, std::move(a), concat());
        }
    }
    std::unique_ptr<Node> concat()
    {
        auto a = additive();
        while (take(u"&"))
            a = binary(PtgConcat, std::move(a), additive());
        return a;
    }
    std::unique_ptr<Node> additive()
    {
        auto a = multiplicative();
        for (;;) {
            if (take(u"+"))
                a = binary(PtgAdd, std::move(a), multiplicative());
            else if (take(u"-"))
                a = binary(PtgSub, std::move(a), multiplicative());
            else
                return a;
        }
    }
    std::unique_ptr<Node> multiplicative()
    {
        auto a = power();
        for (;;) {
            if (take(u"*"))
                a = binary(PtgMul, std::move(a), power());
            else if (take(u"/"))
                a = binary(PtgDiv, std::move(a), power());
            else
                return a;
        }
    }
    // The loop makes ^ group to the left, so 2^3^2 is (2^3)^2 = 64. Signs bind tighter than ^
    // here, so -2^2 parses as (-2)^2.
    std::unique_ptr<Node> power()
    {
        auto a = unary();
        while (take(u"^"))
            a = binary(PtgPower, std::move(a), unary());
        return a;
    }
    std::unique_ptr<Node> unary()
    {
        // take has already moved past the matched sign, so the character before m_i tells which
        // sign it was. The recursive call lets signs repeat, as in "--1".
        if (take(u"-") || take(u"+")) {
            const bool minus = m_s[m_i - 1] == u'-';
            auto n = makeNode(Node::Unary);
            n->op = minus ? PtgUminus : PtgUplus;
            n->args.push_back(unary());
            return n;
        }
        auto a = primary();
        // % may repeat: "50%%" wraps 50 in two Percent nodes.
        while (take(u"%")) {
            auto n = makeNode(Node::Percent);
            n->args.push_back(std::move(a));
            a = std::move(n);
        }
        return a;
    }
    std::unique_ptr<Node> primary()
    {
        // Parentheses and function arguments all pass back through primary, so this counter stops
        // deep nesting with an error once more than 100 primaries are open at once.
        if (++m_depth > 100)
            fail(QStringLiteral("it nests too deeply"));
        auto n = primaryInner();
        --m_depth;
        return n;
    }
    std::unique_ptr<Node> primaryInner()
    {
        skipBlanks();
        if (m_i >= m_s.size())
            fail(QStringLiteral("it ends too early"));
        const QChar c = m_s[m_i];
        if (c == u'(') {
            ++m_i;
            auto n = makeNode(Node::Paren);
            n->args.push_back(comparison());
            if (!take(u")"))
                fail(QStringLiteral("a \")\" is missing"));
            return n;
        }
        // Inside a text, a doubled quote stands for one quote, so "a""b" yields a"b. The
        // 255-character limit is checked after this unescaping.
        if (c == u'"') {
            QString text;
            for (++m_i;; ++m_i) {
                if (m_i >= m_s.size())
                    fail(QStringLiteral("a text lacks its closing quote"));
                if (m_s[m_i] == u'"') {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'"') {
                        text += u'"';
                        ++m_i;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s[m_i];
            }
            if (text.size() > 255)
                fail(QStringLiteral("a text is longer than 255 characters"));
            auto n = makeNode(Node::Text);
            n->text = text;
            return n;
        }
        if (c.isDigit() || c == u'.') {
            qsizetype j = m_i;
            while (j < m_s.size() && (m_s[j].isDigit() || m_s[j] == u'.'))
                ++j;
            if (j < m_s.size() && (m_s[j] == u'e' || m_s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < m_s.size() && (m_s[k] == u'+' || m_s[k] == u'-'))
                    ++k;
                if (k < m_s.size() && m_s[k].isDigit()) {
                    j = k;
                    while (j < m_s.size() && m_s[j].isDigit())
                        ++j;
                }
            }
            bool ok = false;
            const double v = m_s.mid(m_i, j - m_i).toDouble(&ok);
            if (!ok || !std::isfinite(v))
                fail(QStringLiteral("\"%1\" is no number").arg(m_s.mid(m_i, j - m_i)));
            m_i = j;
            auto n = makeNode(Node::Number);
            n->number = v;
            return n;
        }
        // A word may hold letters, digits, $, . and _, and it is upper-cased. If "(" follows, even
        // after blanks, the word names a function. TRUE and FALSE become booleans, and any other
        // word must be a cell. The second corner after ":" is scanned with a narrower set of
        // characters.
        if (c.isLetter() || c == u'$') {
            qsizetype j = m_i;
            while (j < m_s.size() &&
                   (m_s[j].isLetterOrNumber() || m_s[j] == u'$' || m_s[j] == u'.' || m_s[j] == u'_'))
                ++j;
            const QString word = m_s.mid(m_i, j - m_i).toUpper();
            m_i = j;
            skipBlanks();
            if (m_i < m_s.size() && m_s[m_i] == u'(') {
                ++m_i;
                return call(word);
            }
            if (word == u"TRUE" || word == u"FALSE") {
                auto n = makeNode(Node::Boolean);
                n->boolean = word == u"TRUE";
                return n;
            }
            auto n = reference(word);
            if (take(u":")) {
                skipBlanks();
                qsizetype k = m_i;
                while (k < m_s.size() && (m_s[k].isLetterOrNumber() || m_s[k] == u'$'))
                    ++k;
                auto second = reference(m_s.mid(m_i, k - m_i).toUpper());
                m_i = k;
                n->kind = Node::Area;
                n->row2 = second->row;
                n->col2 = second->col;
                n->row2Abs = second->rowAbs;
                n->col2Abs = second->colAbs;
                // The corners are sorted so that the first is top-left, and each $ flag moves with
                // its coordinate. "$B3:A$1" becomes A$1:$B3.
                if (n->row2 < n->row) {
                    std::swap(n->row, n->row2);
                    std::swap(n->rowAbs, n->row2Abs);
                }
                if (n->col2 < n->col) {
                    std::swap(n->col, n->col2);
                    std::swap(n->colAbs, n->col2Abs);
                }
            }
            return n;
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }
    // colAbs holds when the word starts with $, and rowAbs when a $ appears after the first
    // character. So "$A$1" sets both, "A$1" sets only the row and "$A1" sets only the column.
    std::unique_ptr<Node> reference(const QString& word)
    {
        auto n = makeNode(Node::Ref);
        if (!parseCellName(word, &n->row, &n->col))
            fail(QStringLiteral("\"%1\" is no cell").arg(word));
        n->colAbs = word.startsWith(u'$');
        n->rowAbs = word.indexOf(u'$', 1) > 0;
        return n;
    }
    // The opening "(" is already consumed. Arguments are parsed at the top level, so commas inside
    // nested calls belong to those calls. A fixed-argument function must get exactly its count, a
    // variable one at least one argument, IF two or three, and none more than 30. "ABS(1,2)" and
    // "SUM()" both fail.
    std::unique_ptr<Node> call(const QString& name)
    {
        const Function* f = functionByName(name);
        if (!f)
            fail(QStringLiteral("the function %1 is not known").arg(name));
        auto n = makeNode(Node::Call);
        n->function = f;
        if (!take(u")")) {
            do {
                n->args.push_back(comparison());
            } while (take(u","));
            if (!take(u")"))
                fail(QStringLiteral("a \")\" is missing after the arguments of %1").arg(name));
        }
        const int count = int(n->args.size());
        if ((f->fixedArgs >= 0 && count != f->fixedArgs) || (f->fixedArgs < 0 && count == 0) ||
            (f->index == 1 && (count < 2 || count > 3)) || count > 30)
            fail(QStringLiteral("%1 takes other arguments").arg(name));
        return n;
    }

    QString m_s;
    qsizetype m_i = 0;
    int m_depth = 0;
};

// Leaf tokens are built in w and appended by flush. Composite nodes write their children first and
// their operator byte last. referenceContext moves Ref and Area tokens 0x20 lower, into reference
// form. Only arguments of referenceArgs functions set it, parentheses pass it on, and operators
// reset it to value form.
void emitTokens(const Node& n, QByteArray& out, bool referenceContext)
{
    ByteWriter w;
    auto flush = [&]() { out.append(w.data()); };
    const quint8 classShift = referenceContext ? 0x20 : 0x00;
    switch (n.kind) {
    case Node::Number:
        // Whole numbers from 0 to 65535 use the 2-byte integer token, so "42" takes 3 bytes, while
        // 70000 or 2.5 take a 9-byte double. The parser never yields negative literals, since "-1"
        // is a Unary node over 1.
        if (n.number >= 0 && n.number <= 65535 && n.number == std::floor(n.number))
            w.u8(PtgInt).u16(quint16(n.number));
        else
            w.u8(PtgNum).f64(n.number);
        flush();
        return;
    case Node::Text:
        w.u8(PtgStr).bytes(encodeString(n.text, true));
        flush();
        return;
    case Node::Boolean:
        w.u8(PtgBool).u8(n.boolean ? 1 : 0);
        flush();
        return;
    case Node::Ref:
        w.u8(PtgRefV - classShift).u16(quint16(n.row));
        // The column field holds the column in its low bits, 0x4000 when the column is relative
        // and 0x8000 when the row is relative. refPart reads the same bits back. A1 gives 0xC000
        // and $A$1 gives 0.
        w.u16(quint16(n.col | (n.colAbs ? 0 : 0x4000) | (n.rowAbs ? 0 : 0x8000)));
        flush();
        return;
    case Node::Area:
        w.u8(PtgAreaV - classShift).u16(quint16(n.row)).u16(quint16(n.row2));
        w.u16(quint16(n.col | (n.colAbs ? 0 : 0x4000) | (n.rowAbs ? 0 : 0x8000)));
        w.u16(quint16(n.col2 | (n.col2Abs ? 0 : 0x4000) | (n.row2Abs ? 0 : 0x8000)));
        flush();
        return;
    case Node::Unary:
        // Operands of operators are always written in value form, even inside a referenceArgs
        // call.
        emitTokens(*n.args[0], out, false);
        out.append(char(n.op));
        return;
    case Node::Percent:
        emitTokens(*n.args[0], out, false);
        out.append(char(PtgPercent));
        return;
    case Node::Paren:
        // The context passes through, so SUM((A1:B2)) still hands SUM a range.
        emitTokens(*n.args[0], out, referenceContext);
        out.append(char(PtgParen));
        return;
    case Node::Binary:
        emitTokens(*n.args[0], out, false);
        emitTokens(*n.args[1], out, false);
        out.append(char(n.op));
        return;
    case Node::Call:
        break;
    }
    const Function& f = *n.function;
    const int count = int(n.args.size());
    // Example: "IF(A1,1)" writes A1 (5 bytes, 0..4), the IF attribute (5..8), 1 as an integer
    // (9..11) and a goto (12..15). The IF offset is then 16-9 = 7, so it skips the true part and
    // its goto. functionAt is 16, so the goto offset is 16-12-1 = 3. Each goto offset is the
    // distance from the end of the goto to the end of the 4-byte function token, less one.
    if (f.index == 1) {
        // IF: condition, a jump over the true part, the true part, jumps to the end.
        emitTokens(*n.args[0], out, false);
        const qsizetype ifAt = out.size();
        out.append(QByteArray("\x19\x02\x00\x00", 4));
        emitTokens(*n.args[1], out, false);
        QList<qsizetype> gotos{out.size()};
        out.append(QByteArray("\x19\x08\x00\x00", 4));
        putU16(out, ifAt + 2, quint16(out.size() - (ifAt + 4)));
        if (count == 3) {
            emitTokens(*n.args[2], out, false);
            gotos.append(out.size());
            out.append(QByteArray("\x19\x08\x00\x00", 4));
        }
        const qsizetype functionAt = out.size();
        for (const qsizetype g : gotos)
            putU16(out, g + 2, quint16(functionAt - g - 1));
        ByteWriter fw;
        // IF is always written as a variable-argument function token with its real count of 2 or 3
        // and index 1.
        fw.u8(PtgFuncVarV).u8(quint8(count)).u16(1);
        out.append(fw.data());
        return;
    }
    // Arguments go in order. A fixed-argument function writes only its index, and a variable one
    // writes a count byte before the index.
    for (const auto& a : n.args)
        emitTokens(*a, out, f.referenceArgs);
    if (f.fixedArgs >= 0)
        w.u8(PtgFuncV).u16(f.index);
    else
        w.u8(PtgFuncVarV).u8(quint8(count)).u16(f.index);
    flush();
}

// ---------------------------------------------------------------------------------------------
// Reading tokens.

struct RefPart
{
    int row;
    int col;
    bool rowRel;
    bool colRel;
};

// A cell reference of a token; relative offsets (tokens of shared formulas) against the cell.
RefPart refPart(quint16 row, quint16 colField, bool offsets, int baseRow, int baseCol)
{
    // Bit 0x8000 marks a relative row and 0x4000 a relative column. With offsets, the stored
    // values are signed distances from the formula's cell and wrap around: row field 0xFFFF at
    // base row 5 gives 4, and column byte 0xFE at base column 3 gives 1.
    RefPart p{row, colField & 0xFF, (colField & 0x8000) != 0, (colField & 0x4000) != 0};
    if (offsets) {
        if (p.rowRel)
            p.row = (baseRow + qint16(row)) & 0xFFFF;
        if (p.colRel)
            p.col = (baseCol + qint8(quint8(colField & 0xFF))) & 0xFF;
    }
    return p;
}

// Puts $ before each part that is not relative and prints the row one higher, so row 0 shows as 1.
QString refText(const RefPart& p)
{
    return (p.colRel ? QString() : QStringLiteral("$")) + columnName(p.col) +
           (p.rowRel ? QString() : QStringLiteral("$")) + QString::number(p.row + 1);
}

} // namespace

// Codes outside the listed ones print as #ERR followed by the decimal code, so 0x30 gives
// "#ERR48".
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

// The leading "=" is optional, and blank text is rejected before parsing. Parse errors escape as
// XlsError. The 1800-byte limit is checked on the finished tokens.
QByteArray compileFormula(const QString& formula)
{
    QString text = formula.trimmed();
    if (text.startsWith(u'='))
        text = text.mid(1);
    if (text.trimmed().isEmpty())
        throw XlsError(QStringLiteral("An empty formula cannot be written."));
    Parser parser(text);
    const std::unique_ptr<Node> root = parser.parse();
    QByteArray out;
    emitTokens(*root, out, false);
    if (out.size() > 1800)
        throw XlsError(QStringLiteral("The formula \"%1\" is too long.").arg(text));
    return out;
}

// Rebuilds text without spaces or extra brackets; only paren tokens add brackets. pop yields "?"
// when the stack is empty, so malformed tokens produce partial text instead of failing. If several
// entries remain at the end, they are joined with nothing between them.
QString decompileFormula(const QByteArray& tokens, int row, int column,
                         const std::function<QByteArray(int, int)>& sharedTokens)
{
    QStringList stack;
    ByteReader r(tokens, "formula");
    auto pop = [&stack]() { return stack.isEmpty() ? QStringLiteral("?") : stack.takeLast(); };
    try {
        while (!r.atEnd()) {
            const quint8 ptg = r.u8();
            // For codes from 0x20 up, this keeps the low five bits and sets 0x20, so the forms of
            // one operand share a case: 0x44 and 0x64 both become 0x24.
            const quint8 base = ptg >= 0x20 ? ((ptg & 0x1F) | 0x20) : ptg;
            switch (base) {
            // This token points at the anchor cell of formula tokens stored elsewhere. An empty
            // result, or one as long as these tokens, shows as "?". Otherwise the fetched tokens
            // are decoded against this cell's row and column, and no callback is passed on.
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
                // The table is indexed by base - PtgAdd, which relies on PtgAdd..PtgNe running
                // without gaps from 0x03 to 0x0E. PtgLe gives 0x0A-0x03 = 7, which is "<=".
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
            // An empty string, so a skipped argument reappears as nothing between two commas.
            case PtgMissArg:
                stack.append(QString());
                break;
            // Doubles inner quotes again, the reverse of the parser's unescaping.
            case PtgStr: {
                QString s = readString(r, true);
                stack.append(QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                             QLatin1Char('"'));
                break;
            }
            // Attribute tokens carry no operand of their own. AttrChoose is followed by a table of
            // data+1 16-bit entries, which is skipped. AttrSum wraps the single top operand as
            // SUM(...). IF and goto attributes need nothing, because the function token after them
            // rebuilds IF(...).
            case PtgAttr: {
                const quint8 kind = r.u8();
                const quint16 data = r.u16();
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
                // The high bits of the count byte and of the index are masked off. A
                // fixed-argument token takes its count from the table, and an unknown one pops
                // nothing, giving text such as "FUNC300()". prepend keeps the arguments in their
                // written order.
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
                stack.append(refText(refPart(rw, cl, base == 0x2C, row, column)));
                break;
            }
            // Area forms: both corners go through refPart and are joined by ":".
            case 0x25:
            case 0x2D: {
                const quint16 r1 = r.u16(), r2 = r.u16(), c1 = r.u16(), c2 = r.u16();
                const bool n = base == 0x2D;
                stack.append(refText(refPart(r1, c1, n, row, column)) + QLatin1Char(':') +
                             refText(refPart(r2, c2, n, row, column)));
                break;
            }
            // These tokens are skipped by their payload sizes (4 and 8 bytes) and shown as #REF!.
            case 0x2A:
                r.skip(4);
                stack.append(QStringLiteral("#REF!"));
                break;
            case 0x2B:
                r.skip(8);
                stack.append(QStringLiteral("#REF!"));
                break;
            // Reads a 4-byte payload and shows NAME followed by its low 16 bits.
            case 0x23:
                stack.append(QStringLiteral("NAME%1").arg(r.u32() & 0xFFFF));
                break;
            // The length of an unknown token is not known, so decoding stops here and returns the
            // text so far plus "?".
            default:
                stack.append(QStringLiteral("?"));
                return stack.join(QString());
            }
        }
    } catch (const XlsError&) {
        // A ByteReader failure, such as tokens that end mid-token, lands here. The text decoded so
        // far is kept, with "?" appended.
        stack.append(QStringLiteral("?"));
    }
    return stack.join(QString());
}

// ---------------------------------------------------------------------------------------------
// Evaluator.

namespace {

// Either a plain value, or a rectangle r1..r2 by c1..c2 of cells that have not been read yet.
// Every reference token, even a single cell, becomes a range, so aggregates can tell cell
// arguments from direct values.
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

// Non-finite results become error 0x24, which errorText names #NUM!. For example, 10^400 overflows
// to infinity and yields #NUM!.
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

class Evaluator
{
public:
    Evaluator(int row, int col, const std::function<CellValue(int, int)>& cellValue, const RangeReader& range)
        : m_row(row), m_col(col), m_cell(cellValue), m_range(range)
    {
    }

    // m_stack and m_unsupported are never reset, so each Evaluator runs one token stream.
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
                if (m_stack.size() < 2)
                    return std::nullopt;
                // b is on top, so it is popped first. number() converts both sides, so the text
                // "3" counts as 3 and "x" gives #VALUE!.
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
                // The left operand's error wins over the right one's.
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
            // Both leave the operand unchanged, so +"abc" stays text.
            case PtgUplus:
            case PtgParen:
                break;
            // Percent divides by 100: 50% becomes 0.5.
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
            // IF, goto and space attributes are only read past. Both branches of an IF are
            // therefore computed as plain tokens, and the IF function token chooses between them.
            // CHOOSE jump tables are not supported. AttrSum is a one-argument SUM.
            case PtgAttr: {
                const quint8 kind = r.u8();
                r.u16();
                if (kind & AttrChoose)
                    return std::nullopt;
                if (kind & AttrSum) {
                    if (m_stack.empty())
                        return std::nullopt;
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
            // Only compilable functions are computed. The top n operands become the arguments, in
            // their written order.
            case 0x21:
            case 0x22: {
                const int count = base == 0x22 ? (r.u8() & 0x7F) : -1;
                const quint16 index = r.u16() & 0x7FFF;
                const Function* f = functionByIndex(index);
                if (!f || !compilable(index))
                    return std::nullopt;
                const int n = count >= 0 ? count : f->fixedArgs;
                if (int(m_stack.size()) < n)
                    return std::nullopt;
                std::vector<Operand> args(m_stack.end() - n, m_stack.end());
                m_stack.resize(m_stack.size() - n);
                const std::optional<CellValue> v = call(index, args);
                if (!v)
                    return std::nullopt;
                push(*v);
                break;
            }
            // A single cell becomes a 1x1 range.
            case 0x24:
            case 0x2C: {
                const quint16 rw = r.u16();
                const quint16 cl = r.u16();
                const RefPart p = refPart(rw, cl, base == 0x2C, m_row, m_col);
                m_stack.push_back(Operand{{}, true, p.row, p.col, p.row, p.col});
                break;
            }
            // The corners are sorted with min and max, so a reversed area still covers the same
            // cells.
            case 0x25:
            case 0x2D: {
                const quint16 r1 = r.u16(), r2 = r.u16(), c1 = r.u16(), c2 = r.u16();
                const RefPart a = refPart(r1, c1, base == 0x2D, m_row, m_col);
                const RefPart b = refPart(r2, c2, base == 0x2D, m_row, m_col);
                m_stack.push_back(Operand{{},
                                          true,
                                          std::min(a.row, b.row),
                                          std::min(a.col, b.col),
                                          std::max(a.row, b.row),
                                          std::max(a.col, b.col)});
                break;
            }
            // Every other token ends evaluation with no result; this includes stored-formula
            // pointers, names and #REF! tokens.
            default:
                return std::nullopt;
            }
        }
        // Exactly one operand must remain. A range judged too large forces no result, even though
        // an error value was pushed.
        if (m_stack.size() != 1 || m_unsupported)
            return std::nullopt;
        CellValue v = scalar(m_stack.back());
        // An empty final value becomes 0, so "=A1" over an empty cell gives 0.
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

    // A range wider or taller than one cell, used as one value, gives error 0x0F (#VALUE!).
    CellValue scalar(const Operand& o) const
    {
        if (!o.isRange)
            return o.value;
        if (o.r1 != o.r2 || o.c1 != o.c2)
            return errorValue(0x0F);
        return m_cell(o.r1, o.c1);
    }
    // Numbers keep up to 15 significant digits, so 1/3 becomes "0.333333333333333". Blanks and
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
    // The left operand's error wins. Division by zero gives 0x07 (#DIV/0!). The default branch is
    // ^, and a NaN from pow, as in (-8)^0.5, becomes #NUM! through numberValue.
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
        // A blank takes the other side's type, so an empty cell equals "", FALSE or 0. Two blanks
        // both become 0 and compare equal.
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
        // Across types, numbers rank lowest and booleans highest, so 5<"a" and "a"<TRUE are both
        // TRUE. Text compares case-insensitively, so "abc"="ABC" is TRUE.
        auto rank = [](const CellValue& v) {
            return v.type == CellType::Number ? 0 : v.type == CellType::Text ? 1 : 2;
        };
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
        // lo and hi start at the first value added. MIN and MAX with no numbers give 0, AVERAGE
        // with none gives #DIV/0!, and COUNT counts the numbers added.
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
                // Ranges over a million cells are refused: A1:Z65536 holds 26*65536 = 1703936
                // cells.
                if (qint64(o.r2 - o.r1 + 1) * (o.c2 - o.c1 + 1) > 1000000) {
                    m_unsupported = true; // too large to go through here: the saved result stays
                    return errorValue(0x24);
                }
                std::optional<CellValue> error;
                // Cells that do not exist are neither numbers nor errors: they are skipped.
                auto visit = [&](const CellValue& v) {
                    // COUNT (index 0) skips error cells in ranges. Every other function stops at
                    // the first error and returns it.
                    if (v.type == CellType::Error && index != 0) {
                        error = v;
                        return false;
                    }
                    if (v.type == CellType::Number)
                        add(v.number);
                    return true;
                };
                // When m_range is set, it receives visit, and visit returns false to stop it.
                // Otherwise each cell is read through m_cell row by row, and both loops stop at
                // the first error.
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
            // Direct values are converted, while cells in ranges are not. SUM(A1) skips a text "5"
            // in A1, but SUM("5") adds 5, and SUM(TRUE) adds 1.
            const CellValue v = number(o);
            if (v.type == CellType::Error) {
                // COUNT leaves out direct values that fail to convert, so COUNT("x") is 0 while
                // COUNT("5") is 1.
                if (index == 0)
                    continue;
                return v;
            }
            add(v.number);
        }
        // SUM (index 4) takes the default branch; AttrSum uses it too.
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
        // A blank condition is false and a number is true unless 0. Text must read TRUE or FALSE
        // in any case, else it gives #VALUE!. Without a third argument a false condition gives
        // FALSE. The chosen branch goes through scalar, so a multi-cell branch gives #VALUE!.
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
        case 24: {
            const CellValue v = number(args[0]);
            return v.type == CellType::Error ? v : numberValue(std::fabs(v.number));
        }
        // digits is cut toward zero, and negative digits round to the left of the point.
        // ROUND(1234.5,-2) uses scale 0.01, giving round(12.345)/0.01 = 1200. std::round moves
        // halves away from zero, so ROUND(-2.5,0) is -3.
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
            return aggregate(index, args);
        }
    }

    // The formula's own cell, used as the base for relative reference tokens.
    int m_row;
    int m_col;
    // Held by reference; the arguments of evaluateFormula outlive the temporary Evaluator.
    const std::function<CellValue(int, int)>& m_cell;
    const RangeReader& m_range;
    std::vector<Operand> m_stack;
    // Mutable because aggregate, a const method, sets it. Once set, run returns no result.
    mutable bool m_unsupported = false;
};

} // namespace

// An XlsError while reading, such as from truncated tokens, gives no result, the same as an
// unsupported formula.
std::optional<CellValue> evaluateFormula(const QByteArray& tokens, int row, int column,
                                         const std::function<CellValue(int, int)>& cellValue,
                                         const RangeReader& rangeValues)
{
    try {
        return Evaluator(row, column, cellValue, rangeValues).run(tokens);
    } catch (const XlsError&) {
        return std::nullopt;
    }
}

} // namespace jov::xls
