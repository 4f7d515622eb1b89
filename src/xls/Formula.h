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

// Computes a formula's result from the sheet's cells; nullopt when the formula holds tokens
// the evaluator does not know (its cached result then stays).
std::optional<CellValue> evaluateFormula(const QByteArray& tokens, int row, int column,
                                         const std::function<CellValue(int, int)>& cellValue);

} // namespace jov::xls
