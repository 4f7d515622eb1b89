#pragma once

#include <QString>

#include <stdexcept>

namespace jov::xls {

// A workbook that cannot be read or written: the text says what and where, for the user.
class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace jov::xls
