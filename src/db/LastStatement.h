#pragma once

#include <QString>

namespace jov {

// The statement being opened for the grid, kept until the open succeeds, so that the error
// log can name the statement that failed.
class LastStatement
{
public:
    static void set(const QString& text);
    static void clear();
    static QString text();
};

} // namespace jov
