#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace jov {

// Comma-separated records (RFC 4180): a field holding a comma, a double quote or a line break
// is put in double quotes with its double quotes doubled; records end with CR LF.
class CsvWriter
{
public:
    explicit CsvWriter(QTextStream& out) : m_out(out) {}

    static QString field(const QString& value);
    void writeRecord(const QStringList& fields);

private:
    QTextStream& m_out;
};

} // namespace jov
