#pragma once

#include "xls/SheetText.h"

#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>

namespace jov::xls {

// The first worksheet of a workbook in the modern format (a zip container of XML parts): the
// workbook part names the sheet, its relations the part that holds it, the shared strings
// the texts. The sheet's rows are parsed as far as they are asked for, so a sheet damaged
// half-way fails at the first cell beyond the damage.
class XlsxSheet : public SheetText
{
public:
    // Throws XlsError.
    explicit XlsxSheet(const QString& path);

    QString text(int row, int column) override;

    // "A1" -> (0, 0), "AB12" -> (11, 27); false for another text.
    static bool cellReference(QStringView reference, int& row, int& column);

private:
    bool parseNextRow();
    QString cellValue(const QString& type);

    QStringList m_strings;
    QByteArray m_sheetXml;
    QXmlStreamReader m_reader;
    std::map<int, std::map<int, QString>> m_rows;
    QString m_sheetPath;
    int m_lastRow = -1;
    bool m_done = false;
};

} // namespace jov::xls
