#pragma once

#include "xls/BiffRecord.h"
#include "xls/CellStyles.h"
#include "xls/CompoundFile.h"
#include "xls/SharedStrings.h"
#include "xls/Sheet.h"

#include <QString>

#include <memory>
#include <vector>

namespace jov::xls {

// A 97-2003 workbook (BIFF8 in an OLE2 compound file). Reading keeps every record and every
// other stream of the file; saving writes them back with the cells, styles, column widths and
// sheets changed through this class. Every failure throws XlsError with a text for the user.
class Workbook
{
public:
    static std::unique_ptr<Workbook> open(const QString& path);
    // From the bytes of a file.
    static std::unique_ptr<Workbook> fromBytes(const QByteArray& fileBytes);
    // A new workbook with one empty sheet of that name.
    static std::unique_ptr<Workbook> create(const QString& firstSheetName = QStringLiteral("Sheet1"));

    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook();

    int sheetCount() const { return int(m_sheets.size()); }
    Sheet& sheet(int index) { return *m_sheets.at(size_t(index)); }
    const Sheet& sheet(int index) const { return *m_sheets.at(size_t(index)); }
    // The sheet of that name, ignoring case; nullptr when there is none.
    Sheet* findSheet(const QString& name);
    // Appends an empty worksheet; throws for a name that is taken or not allowed.
    Sheet& addSheet(const QString& name);

    // Renames a sheet; throws for a name that is taken (by another sheet) or not allowed.
    void renameSheet(int index, const QString& name);
    // Drop-down filter buttons over the cells of one row of a sheet, for the rows below it.
    // Throws for a workbook that refers to sheets of its own already (a read workbook with
    // names or links).
    void setAutoFilter(int index, int row, int firstColumn, int lastColumn);

    const CellStyles& styles() const { return m_styles; }
    quint32 paletteColor(int index) const { return m_styles.paletteColor(index); }

    // The file's bytes as they would be saved.
    QByteArray toBytes();
    // Writes to a temporary file beside the target and renames it over the target. Refuses a
    // target another program has open.
    void save(const QString& path);

private:
    Workbook();
    void readStream(const QByteArray& stream);
    QByteArray writeStream();
    void writeFilterNames(QByteArray& out) const;

    CompoundFile m_file;
    RecordList m_globals; // with the places of formats, styles, sheets and texts
    CellStyles m_styles;
    SharedStrings m_sst;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace jov::xls
