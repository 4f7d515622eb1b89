#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

namespace jov {

// One row of EmailStatus: who gets the daily report of undetermined quotes, at what time of
// day and on which weekdays, and when it was last sent.
struct StatusSubscription
{
    qint64 id = 0;
    QString email;
    QTime timeToSend{0, 0};            // only hours and minutes count
    std::optional<QDateTime> lastSent; // empty: never sent
    std::array<bool, 7> days{};        // Sunday first, as the columns Sun ... Sat

    // The weekday columns in their order (Sunday first).
    static const std::array<const char*, 7> kDayColumns;

    bool allowedOn(const QDate& day) const { return days[size_t(day.dayOfWeek() % 7)]; }

    // The subscription is due at this moment:
    // - never sent: the send time of today has passed (strictly) and today is allowed;
    // - sent before: the first allowed day after the last send (looking at most seven days
    //   ahead; the seventh is taken when none is) has come and its send time with it.
    bool isDue(const QDateTime& now) const;
};

} // namespace jov
