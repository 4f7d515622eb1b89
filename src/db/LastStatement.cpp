/*
 * Keeps one process-wide statement text in a function-local static that set, clear and text read
 * and write.
 */
#include "db/LastStatement.h"

namespace jov {

namespace {
QString& held()
{
    static QString text;
    return text;
}
} // namespace

void LastStatement::set(const QString& text)
{
    held() = text;
}

void LastStatement::clear()
{
    held().clear();
}

QString LastStatement::text()
{
    return held();
}

} // namespace jov
