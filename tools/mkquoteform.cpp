// Writes the master quote form "QuoteFormInit.xls" from its description in the source tree
// with the program's own workbook layer: mkquoteform DESCRIPTION OUTPUT.
#include "xls/CellAddress.h"
#include "xls/CellStyles.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace jov::xls;

namespace {

// Words of a line; "..." is one word, with \" and \\ inside it.
QStringList words(const QString& line)
{
    // Splits on white space, so `text A1 "Net total" align right` gives text, A1, Net total,
    // align, right; a quote inside a word joins it, so ab"c d" gives the single word abc d.
    QStringList out;
    QString word;
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                word += line.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            // Setting inWord here means `""` still yields an empty word instead of nothing.
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                out << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A backslash at the very end of a quoted text is kept as is, leaves the quote open and lands
    // here.
    if (quoted)
        throw XlsError(QStringLiteral("a text without its closing quote"));
    if (inWord)
        out << word;
    return out;
}

void cellOf(const QString& name, int* row, int* column)
{
    if (!parseCellName(name, row, column))
        throw XlsError(QStringLiteral("\"%1\" is no cell").arg(name));
}

int number(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw XlsError(QStringLiteral("\"%1\" is no number").arg(text));
    return n;
}

// Words from `from` on are key/value pairs applied in order. With six words and from 3, the pair
// 3–4 is applied, then word 5 is left over and the check below throws after that pair has taken
// effect. Any align value other than right or center gives left.
void applyOptions(Sheet& sheet, int row, int column, const QStringList& w, int from)
{
    for (int i = from; i + 1 < w.size(); i += 2) {
        const QString& key = w.at(i);
        const QString& value = w.at(i + 1);
        if (key == QLatin1String("format"))
            sheet.setNumberFormat(row, column, value);
        else if (key == QLatin1String("fill"))
            sheet.setFillColor(row, column, number(value));
        else if (key == QLatin1String("align"))
            sheet.setAlignment(row, column,
                               value == QLatin1String("right")    ? HorizontalAlignment::Right
                               : value == QLatin1String("center") ? HorizontalAlignment::Center
                                                                  : HorizontalAlignment::Left);
        else
            throw XlsError(QStringLiteral("unknown option \"%1\"").arg(key));
    }
    if ((w.size() - from) % 2 != 0)
        throw XlsError(QStringLiteral("an option without its value"));
}

// Reads the description one trimmed line at a time; blank lines and lines starting with # are
// skipped. The first statement must be sheet, which creates the workbook from the remaining words
// joined by single spaces. A later sheet statement replaces the whole workbook and drops
// everything before it.
void build(const QString& descriptionPath, const QString& outputPath)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw XlsError(QStringLiteral("cannot read %1").arg(descriptionPath));
    QTextStream in(&file);
    std::unique_ptr<Workbook> book;
    Sheet* sheet = nullptr;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        try {
            const QStringList w = words(line);
            const QString& what = w.at(0);
            if (what == QLatin1String("sheet")) {
                book = Workbook::create(w.mid(1).join(QLatin1Char(' ')));
                sheet = &book->sheet(0);
                continue;
            }
            if (!sheet)
                throw XlsError(QStringLiteral("the first statement must be \"sheet\""));
            // Each statement besides sheet needs at least a keyword, a target and a value.
            if (w.size() < 3)
                throw XlsError(QStringLiteral("too few words"));
            if (what == QLatin1String("width")) {
                int row = 0, column = 0;
                // width takes a column letter only; adding "1" turns "C" into the cell name "C1"
                // so parseCellName can give its column.
                cellOf(w.at(1) + QStringLiteral("1"), &row, &column);
                sheet->setColumnWidth(column, w.at(2).toDouble());
            } else if (what == QLatin1String("fill")) {
                const QStringList ends = w.at(1).split(QLatin1Char(':'));
                int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                cellOf(ends.value(0), &r1, &c1);
                // Without a colon the second end falls back to the first, so "B2" fills one cell.
                // If the second end lies before the first, the loops run zero times.
                cellOf(ends.value(1, ends.value(0)), &r2, &c2);
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c)
                        sheet->setFillColor(r, c, number(w.at(2)));
            } else {
                int row = 0, column = 0;
                cellOf(w.at(1), &row, &column);
                if (what == QLatin1String("text"))
                    sheet->setText(row, column, w.at(2));
                else if (what == QLatin1String("number"))
                    sheet->setNumber(row, column, w.at(2).toDouble());
                else if (what == QLatin1String("formula"))
                    sheet->setFormula(row, column, w.at(2));
                else
                    throw XlsError(QStringLiteral("unknown statement \"%1\"").arg(what));
                // Only text, number and formula take options from the fourth word on; extra words
                // after width or fill are ignored.
                applyOptions(*sheet, row, column, w, 3);
            }
        } catch (const XlsError& e) {
            // Rethrowing with path and line number makes every message point at the offending
            // description line.
            throw XlsError(QStringLiteral("%1:%2: %3").arg(descriptionPath).arg(lineNumber).arg(e.text()));
        }
    }
    if (!book)
        throw XlsError(QStringLiteral("%1 describes no sheet").arg(descriptionPath));
    // Nothing is written until every line has been parsed, so a bad description leaves the output
    // untouched.
    book->save(outputPath);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage and 1 a failed build.
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkquoteform DESCRIPTION OUTPUT\n");
        return 2;
    }
    try {
        build(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const XlsError& e) {
        std::fprintf(stderr, "mkquoteform: %s\n", e.what());
        return 1;
    }
    return 0;
}
