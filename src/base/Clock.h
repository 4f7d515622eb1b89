#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace jov {

// The one source of "now" and "today". Every rule, timer decision and default date asks
// it, so tests can fix the moment they run at.
class Clock
{
public:
    // Local wall-clock time (no time zone attached to the logic's dates).
    static QDateTime now();
    static QDate today();

    // Tests: freeze the clock at a moment; std::nullopt returns to the system clock.
    static void setFixed(std::optional<QDateTime> moment);
    // Tests: move a frozen clock forward.
    static void advance(qint64 msecs);
};

// RAII helper for tests: freezes the clock for a scope.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& moment) { Clock::setFixed(moment); }
    ~FixedClock() { Clock::setFixed(std::nullopt); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace jov
