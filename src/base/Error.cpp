/*
 * Builds the program's one error type. The kind's fixed pattern is put before the detail so the
 * filter can match on the start of the text, and that text is also kept as UTF-8 for what().
 */
#include "base/Error.h"

#include "base/Platform.h"

namespace jov {

QString Error::patternOf(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::General:
        return QString();
    case ErrorKind::DiskOrNetwork:
        return QStringLiteral("Disk or network error");
    case ErrorKind::ConnectionLost:
        return QStringLiteral("Data provider or other service returned an EFAIL status");
    case ErrorKind::Corrupt:
        return QStringLiteral("Record is deleted");
    case ErrorKind::RowNotLocated:
        return QStringLiteral("Row cannot be located for updating");
    case ErrorKind::Locked:
        return QStringLiteral("Could not update; currently locked");
    case ErrorKind::MissingObject:
        // The filter cuts the detail 26 characters after the start of the class name.
        return QStringLiteral("EDatabaseError with text:");
    case ErrorKind::InvalidInput:
        return QStringLiteral("Invalid input value");
    }
    return QString();
}

Error::Error(ErrorKind kind, const QString& detail, const QString& statement)
    : m_kind(kind), m_detail(detail), m_statement(statement), m_stack(platform::callStack(2))
{
    const QString pattern = patternOf(kind);
    // General has no pattern, so the text is the detail alone; Locked with detail "t1" gives
    // "Could not update; currently locked t1"; an empty detail leaves the pattern alone.
    m_text = pattern.isEmpty() ? detail : (detail.isEmpty() ? pattern : pattern + QLatin1Char(' ') + detail);
    // Kept as a member so the pointer what() returns lives as long as the Error.
    m_what = m_text.toUtf8();
}

} // namespace jov
