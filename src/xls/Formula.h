#pragma once

#include "xls/Cell.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace jov::xls {

class Sheet;

// The token form of a formula ("=" optional): numbers, texts, TRUE/FALSE, cell references and
// ranges (with "$"), + - * / ^ &, unary minus, comparisons, parentheses and the functions
// SUM, IF, MIN, MAX, AVERAGE, COUNT, ROUND, ABS. Throws XlsError for anything else.
QByteArray compileFormula(const QString& formula);

// The formula's text (without "="), for a formula in the given cell; tokens this layer does
// not know show as "?". sharedTokens answers the tokens of a shared formula by its first
// cell (row, column), empty when unknown.
QString decompileFormula(const QByteArray& tokens, int row, int column,
                         const std::function<QByteArray(int, int)>& sharedTokens = {});

// Reads a range (rows r1..r2, columns c1..c2) in one walk: visit gets the value of every cell
// there that exists, row by row, and returns false to stop.
using RangeReader =
    std::function<void(int r1, int c1, int r2, int c2, const std::function<bool(const CellValue&)>& visit)>;

// Computes a formula's result from the sheet's cells; nullopt when the formula holds tokens
// the evaluator does not know (its cached result then stays). Without a range reader, ranges
// are read through cellValue one cell at a time.
std::optional<CellValue> evaluateFormula(const QByteArray& tokens, int row, int column,
                                         const std::function<CellValue(int, int)>& cellValue,
                                         const RangeReader& rangeValues = {});

} // namespace jov::xls
