#include "app/ctl/QuoteSelection.h"

#include "data/QuoteQuery.h"

namespace jov {

QuoteSelection::QuoteSelection(const QuoteListOptions& options)
    : m_connection(QStringLiteral("quotes")), m_quotes(&m_connection)
{
    m_connection.setInfo(ConnectionInfo::sqliteFile(options.file, true));
    m_connection.open();
    // A quote file holds one location's quotes: no location filter.
    const SqlStatement s = QuoteQuery::gridStatement(options.filter, m_connection.dialect(), QString());
    m_quotes.setStatement(s.sql, s.params);
    m_quotes.open();
}

} // namespace jov
