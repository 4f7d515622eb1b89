/*
 * Writes CSV records to a text stream, quoting only the fields that need it.
 */
#include "app/ctl/CsvWriter.h"

namespace jov {

QString CsvWriter::field(const QString& value)
{
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return value;
    // Example: a"b becomes "a""b".
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void CsvWriter::writeRecord(const QStringList& fields)
{
    // Commas go only between fields; an empty list writes just CR LF.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_out << ',';
        m_out << field(fields[i]);
    }
    m_out << "\r\n";
}

} // namespace jov
