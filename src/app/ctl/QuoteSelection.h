#pragma once

#include "app/ctl/QuoteListOptions.h"
#include "data/Connection.h"
#include "data/Dataset.h"

namespace jov::ctl {

// The quotes of a quote file that the grid would show with the given options, in the grid's
// order. The file is opened read only.
class QuoteSelection
{
public:
    // Throws jov::Error when the file cannot be opened or is no quote file.
    explicit QuoteSelection(const QuoteListOptions& options);

    data::Dataset& quotes() { return m_quotes; }

private:
    data::Connection m_connection;
    data::Dataset m_quotes;
};

} // namespace jov::ctl
