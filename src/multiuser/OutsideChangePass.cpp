/*
 * Finds quote rows marked OutsideChange, optionally limited to one location, and posts each one
 * unchanged through the installed quote rules so their derived columns are recomputed. The work
 * runs on a temporary connection built from the given info, which is closed before a normal
 * return. The rules context is switched to bulk mode for the duration and then put back in its
 * previous mode.
 */
#include "multiuser/OutsideChangePass.h"

#include "data/QuoteQuery.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "db/Dataset.h"

namespace jov {

OutsideChangePass::Result OutsideChangePass::run(const ConnectionInfo& info, const QString& location,
                                                 QuoteRulesContextDb& context)
{
    Result result;
    Connection scratch(QStringLiteral("aconTemp"));
    scratch.setInfo(info);
    try {
        scratch.open();
    } catch (const Error&) {
        // Only a failed connect sets unavailable. The caller shows the unavailable texts in that
        // case.
        result.unavailable = true;
        return result;
    }
    const SqlStatement place = QuoteQuery::locationFilter(scratch.dialect(), location);
    Dataset rows(&scratch);
    rows.setObjectName(QStringLiteral("adsJobTemp"));
    rows.setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                          QStringLiteral(" FROM \"JobHeader\" WHERE ") +
                          scratch.dialect().isTrue(QStringLiteral("\"OutsideChange\"")) + place.sql,
                      place.params);
    try {
        rows.open();
    } catch (const Error&) {
        // A failed SELECT returns with rowsFound false and unavailable false.
        return result;
    }
    result.rowsFound = rows.recordCount() > 0;
    if (result.rowsFound) {
        const bool wasBulk = context.bulkMode();
        context.setBulkMode(true);
        // The rules are installed on the dataset so that each edit and post pair below recomputes
        // the row.
        QuoteRules::install(rows, context);
        // One transaction: thousands of marked rows are written in one go, and what was
        // posted before an error is kept.
        try {
            // A failed begin is ignored. The posts then run without a transaction, and
            // inTransaction() keeps the commit from running.
            scratch.begin();
        } catch (const Error&) {
        }
        try {
            // Each row is posted with no field changed, so the rules do the work on post.
            // rederived counts the rows posted before any error.
            for (rows.first(); !rows.atEnd(); rows.next()) {
                rows.edit();
                rows.post();
                ++result.rederived;
            }
        } catch (const Error&) {
            // The first error ends the loop; the next pass tries again.
        }
        try {
            if (scratch.inTransaction())
                scratch.commit();
        } catch (const Error&) {
        }
        // The dataset's before-post handler is cleared and the earlier bulk mode restored, so the
        // context is left as it was found.
        rows.setBeforePost({});
        context.setBulkMode(wasBulk);
    }
    rows.close();
    scratch.close();
    return result;
}

} // namespace jov
