// Formula text -> tree -> tokens.
#include "xls/Formula.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/FormulaTokens.h"
#include "xls/XlsError.h"
#include "xls/XlsString.h"

#include <cmath>
#include <memory>
#include <vector>

namespace jov::xls {

using namespace formula;

namespace {

// Parse tree node. Which fields matter depends on kind: number, text and boolean hold literals;
// row and col (plus row2 and col2 for Area) hold references with their absolute flags; op belongs
// to Unary and Binary; function belongs to Call; args holds the children of Unary, Binary, Paren,
// Percent and Call.
struct Node
{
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

// Recursive-descent parser in which each level parses the next tighter level and then loops over
// its own operators, so every binary operator is left-associative. From loosest to tightest the
// levels are comparison, &, + and -, * and /, ^, prefix sign, %. m_i is the read position in m_s
// and only ever moves forward.
class Parser
{
public:
    explicit Parser(const QString& text) : m_s(text) {}

    // Parses the whole text as one expression; anything left after it is an error, so "1 2" fails
    // at "2".
    std::unique_ptr<Node> parse()
    {
        auto n = comparison();
        skipBlanks();
        if (m_i < m_s.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_s.mid(m_i, 10)));
        return n;
    }

private:
    // Every syntax error leaves through here as an XlsError that names the formula.
    [[noreturn]] void fail(const QString& what) const
    {
        throw XlsError(QStringLiteral("The formula \"%1\" cannot be written: %2.").arg(m_s, what));
    }
    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    // Skips blanks first, then consumes t only when the text continues with it; otherwise it
    // returns false with the position left just after the blanks.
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
    std::unique_ptr<Node> comparison()
    {
        auto a = concat();
        for (;;) {
            quint8 op = 0;
            // Two-character operators are tried before their one-character prefixes, else "<="
            // would be read as "<" followed by "=".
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
            // Each comparison becomes the left operand of the next, so "1<2=TRUE" means
            // (1<2)=TRUE.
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
    // ^ is left-associative here, so 2^3^2 is (2^3)^2 = 64.
    std::unique_ptr<Node> power()
    {
        auto a = unary();
        while (take(u"^"))
            a = binary(PtgPower, std::move(a), unary());
        return a;
    }
    // Signs bind tighter than ^ because power() calls this level: -2^2 becomes (-2)^2 = 4.
    // Repeated signs recurse, and % attaches to the primary first, so -50% is -(50%).
    std::unique_ptr<Node> unary()
    {
        if (take(u"-") || take(u"+")) {
            // take() has just consumed the sign, so the character before m_i tells which sign
            // matched.
            const bool minus = m_s[m_i - 1] == u'-';
            auto n = makeNode(Node::Unary);
            n->op = minus ? PtgUminus : PtgUplus;
            n->args.push_back(unary());
            return n;
        }
        auto a = primary();
        while (take(u"%")) {
            auto n = makeNode(Node::Percent);
            n->args.push_back(std::move(a));
            a = std::move(n);
        }
        return a;
    }
    // Limits nesting to 100 primaries, which counts parentheses and function calls inside one
    // another. Too deep an input fails with an error; the counter is not restored on that path,
    // but the parse ends there anyway.
    std::unique_ptr<Node> primary()
    {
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
        // Text literal. A doubled quote inside it stands for one quote, so "a""b" yields a"b, and
        // texts over 255 characters are refused.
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
        // Number: a run of digits and dots, plus an exponent only when a digit follows "e", "e+"
        // or "e-". "1.5e3" reads as 1500, while in "2e" the "e" is left over and the parse then
        // fails. Malformed runs such as "1.2.3" are refused, as are values that are not finite.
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
        // Word: letters, digits, "$", "." and "_", uppercased. Followed by "(" it is a function
        // name; TRUE and FALSE are booleans; anything else must be a cell name, optionally
        // followed by ":" and a second cell to form an area.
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
                // The second cell of an area is scanned with a narrower character set than the
                // first: only letters, digits and "$".
                while (k < m_s.size() && (m_s[k].isLetterOrNumber() || m_s[k] == u'$'))
                    ++k;
                auto second = reference(m_s.mid(m_i, k - m_i).toUpper());
                m_i = k;
                n->kind = Node::Area;
                n->row2 = second->row;
                n->col2 = second->col;
                n->row2Abs = second->rowAbs;
                n->col2Abs = second->colAbs;
                // Corners are normalized so that row <= row2 and col <= col2, and each absolute
                // flag moves with its coordinate. A reversed area such as B3:A1 is therefore
                // stored the same way as A1:B3.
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
    // A "$" at the start marks the column absolute, and a "$" anywhere after the first character
    // marks the row absolute. "$A$1" sets both flags; "A$1" sets only the row flag.
    std::unique_ptr<Node> reference(const QString& word)
    {
        auto n = makeNode(Node::Ref);
        if (!parseCellName(word, &n->row, &n->col))
            fail(QStringLiteral("\"%1\" is no cell").arg(word));
        n->colAbs = word.startsWith(u'$');
        n->rowAbs = word.indexOf(u'$', 1) > 0;
        return n;
    }
    // Entered with "(" already consumed. "()" gives zero arguments; otherwise the arguments are
    // full expressions separated by commas, up to ")".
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
        // A function with fixedArgs >= 0 needs exactly that many arguments, a variable one needs
        // at least one, IF (index 1) needs two or three, and none may take more than 30.
        if ((f->fixedArgs >= 0 && count != f->fixedArgs) || (f->fixedArgs < 0 && count == 0) ||
            (f->index == 1 && (count < 2 || count > 3)) || count > 30)
            fail(QStringLiteral("%1 takes other arguments").arg(name));
        return n;
    }

    QString m_s;
    qsizetype m_i = 0;
    int m_depth = 0;
};

// Writes the tokens for n to out in postfix order: operands first, then the operator or function
// token. referenceContext is true only for arguments of functions whose referenceArgs flag is set,
// and it subtracts 0x20 from the reference and area token ids. Operands of operators are always
// written with it false, while parentheses pass it through.
void emitTokens(const Node& n, QByteArray& out, bool referenceContext)
{
    ByteWriter w;
    auto flush = [&]() { out.append(w.data()); };
    const quint8 classShift = referenceContext ? 0x20 : 0x00;
    switch (n.kind) {
    case Node::Number:
        // Whole numbers from 0 to 65535 use the short integer token and all others the 8-byte
        // double: 7 becomes PtgInt, while 7.5 and 70000 become PtgNum.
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
        // The column word carries two flags, 0x4000 when the column is relative and 0x8000 when
        // the row is relative. A fully relative reference in column 2 writes 0xC002; a fully
        // absolute one writes 2.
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
        emitTokens(*n.args[0], out, false);
        out.append(char(n.op));
        return;
    case Node::Percent:
        emitTokens(*n.args[0], out, false);
        out.append(char(PtgPercent));
        return;
    case Node::Paren:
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
    if (f.index == 1) {
        // IF: condition, a jump over the true part, the true part, jumps to the end.
        emitTokens(*n.args[0], out, false);
        // ifAt marks the first jump placeholder; its last two bytes are patched once the length of
        // the true part is known.
        const qsizetype ifAt = out.size();
        out.append(QByteArray("\x19\x02\x00\x00", 4));
        emitTokens(*n.args[1], out, false);
        QList<qsizetype> gotos{out.size()};
        out.append(QByteArray("\x19\x08\x00\x00", 4));
        // The first jump's distance counts from the end of its own 4 bytes, over the true part and
        // the 4-byte jump after it, so a 3-byte true part gives 7.
        putU16(out, ifAt + 2, quint16(out.size() - (ifAt + 4)));
        if (count == 3) {
            emitTokens(*n.args[2], out, false);
            gotos.append(out.size());
            out.append(QByteArray("\x19\x08\x00\x00", 4));
        }
        const qsizetype functionAt = out.size();
        // Each later jump gets the distance from one byte past its start to the function token.
        // With no false part the single jump sits 4 bytes before functionAt and gets 3.
        for (const qsizetype g : gotos)
            putU16(out, g + 2, quint16(functionAt - g - 1));
        ByteWriter fw;
        // IF's closing token always carries its argument count, 2 or 3, together with function
        // index 1.
        fw.u8(PtgFuncVarV).u8(quint8(count)).u16(1);
        out.append(fw.data());
        return;
    }
    for (const auto& a : n.args)
        emitTokens(*a, out, f.referenceArgs);
    // Fixed-argument functions leave out the count, which a reader takes from the function table.
    if (f.fixedArgs >= 0)
        w.u8(PtgFuncV).u16(f.index);
    else
        w.u8(PtgFuncVarV).u8(quint8(count)).u16(f.index);
    flush();
}

} // namespace

// Trims the text and drops one leading "=" before parsing. An empty or blank-only formula, and
// token output over 1800 bytes, are refused with XlsError.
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

} // namespace jov::xls
