#pragma once

#include "base/ErrorFilter.h"

#include <functional>

namespace jov {

struct StartupInfo;
struct InstallSettings;
class TModDB;

// Hands every uncaught error to the error filter, with what it needs from the data module and
// the desktop (the splash, the mail program), for as long as this object lives.
class ErrorFilterWiring
{
public:
    ErrorFilterWiring(TModDB& db, const StartupInfo& startup, const QString& supportAddress,
                      const QString& appTitle, std::function<void()> hideSplash);
    ~ErrorFilterWiring();
    ErrorFilterWiring(const ErrorFilterWiring&) = delete;
    ErrorFilterWiring& operator=(const ErrorFilterWiring&) = delete;

    ErrorFilter& filter() { return m_filter; }

    // The environment of the filter over a data module (also used by tests without windows).
    static ErrorEnvironment environmentFor(TModDB& db, const StartupInfo& startup);

private:
    ErrorFilter m_filter;
};

} // namespace jov
