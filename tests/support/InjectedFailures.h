#pragma once

#include "base/FileAccess.h"

namespace jov::test {

// File operations a test makes fail; all of them work again when it goes out of scope.
class InjectedFailures
{
public:
    InjectedFailures() = default;
    ~InjectedFailures() { FileAccess::clearFailures(); }
    InjectedFailures(const InjectedFailures&) = delete;
    InjectedFailures& operator=(const InjectedFailures&) = delete;

    void fail(FileAccess::Op op, const QString& path) { FileAccess::injectFailure(op, path); }
};

} // namespace jov::test
