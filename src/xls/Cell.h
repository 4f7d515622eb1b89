#pragma once

#include "xls/XlsString.h"

#include <QByteArray>

namespace jov::xls {

enum class CellType { Blank, Number, Text, Boolean, Error, Formula };

// What a cell holds, or for a formula what it last computed (resultType, never Formula;
// Blank for an empty text result).
struct CellValue
{
    CellType type = CellType::Blank;
    double number = 0;
    XlsString text;
    bool boolean = false;
    quint8 error = 0; // the format's error code: 0x07 #DIV/0!, 0x0F #VALUE!, 0x17 #REF!, ...
};

// One cell of a worksheet.
struct Cell
{
    CellType type = CellType::Blank;
    CellValue value; // the value, or a formula's cached result
    quint16 xf = 15; // index of its cell style
    // Formulas: the token form, the data of array constants after it and the options word.
    QByteArray tokens;
    QByteArray tokenExtra;
    quint16 formulaOptions = 0;
};

// The text of an error code ("#DIV/0!").
QString errorText(quint8 code);

} // namespace jov::xls
