#pragma once

// What the formula compiler, the formula reader and the evaluator share: the token numbers of
// the formula form, the functions they know and the cell references inside tokens.

#include "xls/ByteReader.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace jov::xls::formula {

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

inline constexpr quint8 AttrSemi = 0x01, AttrIf = 0x02, AttrChoose = 0x04, AttrGoto = 0x08, AttrSum = 0x10,
                        AttrSpace = 0x40;

struct Function
{
    quint16 index;
    const char* name;
    int fixedArgs; // -1: a variable number
    bool referenceArgs;
};

inline constexpr Function kFunctions[] = {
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
inline bool compilable(quint16 index)
{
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

inline const Function* functionByIndex(quint16 index)
{
    for (const Function& f : kFunctions) {
        if (f.index == index)
            return &f;
    }
    return nullptr;
}

inline const Function* functionByName(const QString& name)
{
    for (const Function& f : kFunctions) {
        if (QLatin1String(f.name) == name && compilable(f.index))
            return &f;
    }
    return nullptr;
}

inline QString numberText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

struct RefPart
{
    int row;
    int col;
    bool rowRel;
    bool colRel;
};

// A cell reference of a token; relative offsets (tokens of shared formulas) against the cell.
inline RefPart refPart(quint16 row, quint16 colField, bool offsets, int baseRow, int baseCol)
{
    RefPart p{row, colField & 0xFF, (colField & 0x8000) != 0, (colField & 0x4000) != 0};
    if (offsets) {
        if (p.rowRel)
            p.row = (baseRow + qint16(row)) & 0xFFFF;
        if (p.colRel)
            p.col = (baseCol + qint8(quint8(colField & 0xFF))) & 0xFF;
    }
    return p;
}

// The first cell of a shared formula, array or table that a formula's tokens point to.
inline std::optional<quint32> sharedAnchor(const QByteArray& tokens)
{
    if (tokens.size() == 5 && (tokens[0] == 0x01 || tokens[0] == 0x02))
        return quint32(getU16(tokens, 1)) << 8 | (getU16(tokens, 3) & 0xFF);
    return std::nullopt;
}

} // namespace jov::xls::formula
