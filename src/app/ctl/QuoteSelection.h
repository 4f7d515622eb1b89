#pragma once

#include "app/ctl/QuoteListOptions.h"
#include "db/Connection.h"
#include "db/Dataset.h"

namespace jov {

// The quotes of a quote file that the grid would show with the given options, in the grid's
// order. The file is opened read only.
class QuoteSelection
{
public:
    // Throws jov::Error when the file cannot be opened or is no quote file.
    explicit QuoteSelection(const QuoteListOptions& options);

    Dataset& quotes() { return m_quotes; }

private:
    Connection m_connection;
    Dataset m_quotes;
};

} // namespace jov
