#pragma once

#include "base/Error.h"

#include <exception>
#include <functional>

namespace jov {

// Where every error that no code caught ends up: the application's event dispatch and each
// posted-message handler hand it here. One replaceable handler decides what the user sees.
class UncaughtErrors
{
public:
    using Handler = std::function<void(const Error&)>;

    // nullptr restores the plain handler (a note with the error text).
    static void setHandler(Handler handler);
    static void report(const Error& error);
    static void report(const std::exception& error);
    static void reportUnknown();
};

} // namespace jov
