#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace jov {

// What went wrong, in the terms the error filter classifies by. Each kind puts the pattern
// that the filter keys on at the start of the error's text.
enum class ErrorKind {
    General,        // the engine's or caller's own text
    DiskOrNetwork,  // "Disk or network error": I/O failure or missing file/folder of a data file
    ConnectionLost, // "Data provider or other service returned an EFAIL status": server gone
    Corrupt,        // "Record is deleted": the file is not a readable database
    RowNotLocated,  // "Row cannot be located for updating": update/delete by key hit no row
    Locked,         // "Could not update; currently locked": busy past the timeout
    MissingObject,  // "EDatabaseError": a table or column that does not exist
    InvalidInput,   // "Invalid input value"
};

// The one error type of the program. It carries the kind, the detail, the statement in
// progress (when a database operation failed) and the call stack where it was raised.
class Error : public std::exception
{
public:
    Error(ErrorKind kind, const QString& detail, const QString& statement = QString());

    ErrorKind kind() const { return m_kind; }
    // Pattern of the kind followed by the detail; what the filter and the log see.
    const QString& text() const { return m_text; }
    const QString& detail() const { return m_detail; }
    const QString& statement() const { return m_statement; }
    const QStringList& callStack() const { return m_stack; }
    const char* what() const noexcept override { return m_what.constData(); }

    static QString patternOf(ErrorKind kind);

private:
    ErrorKind m_kind;
    QString m_detail;
    QString m_statement;
    QString m_text;
    QStringList m_stack;
    QByteArray m_what;
};

} // namespace jov
