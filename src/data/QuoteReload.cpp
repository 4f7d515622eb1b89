/*
 * Swaps the quotes dataset to a new statement and reopens it, reporting success or the caught
 * error instead of throwing.
 */
#include "data/QuoteReload.h"

#include "db/Dataset.h"
#include "db/LastStatement.h"

namespace jov {

namespace {
// Disables the dataset's controls for its lifetime; the destructor re-enables them on both the
// success return and the error return.
struct ControlsHeld
{
    explicit ControlsHeld(Dataset& ds) : ds(ds) { ds.disableControls(); }
    ~ControlsHeld() { ds.enableControls(); }
    Dataset& ds;
};
} // namespace

QuoteReload::Result QuoteReload::run(Dataset& quotes, const SqlStatement& statement)
{
    Result result;
    result.text = statement.describe();
    ControlsHeld held(quotes);
    quotes.close();
    quotes.setStatement(statement.sql, statement.params);
    LastStatement::set(result.text);
    try {
        quotes.open();
        quotes.first();
    } catch (const Error& e) {
        quotes.close();
        result.error = e;
        return result;
    }
    LastStatement::clear();
    result.ok = true;
    return result;
}

} // namespace jov
