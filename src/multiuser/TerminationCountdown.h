#pragma once

#include <QString>

namespace jov {

// "Terminate.xxx" in the program folder of a shared program: its first line gives the users N
// seconds to leave. TerminateTimer ticks every 10 seconds; the limit is N / 10 ticks.
class TerminationCountdown
{
public:
    static const QString kFileName; // "Terminate.xxx"
    static constexpr int kTickMs = 10000;
    static constexpr int kWarningMs = 20000; // the first warning closes itself after this
    static constexpr int kHalfWayMs = 5000;  // the half-way message closes itself after this

    enum class Action { None, HideExit, Warn, HalfWay, Close };
    struct Tick
    {
        Action action = Action::None;
        QString text; // the message of Warn and HalfWay
    };

    explicit TerminationCountdown(const QString& programFolder) : m_folder(programFolder) {}

    // One tick of TerminateTimer.
    Tick tick();

    int count() const { return m_count; }
    int limit() const { return m_limit; }

    static QString caption() { return QStringLiteral("WARNING: PROGRAM WILL SOON TERMINATE"); }
    static QString pleaseExit() { return QStringLiteral("Please Exit"); }
    // Whether a shared-program start must end at once.
    static bool present(const QString& programFolder);

private:
    QString m_folder;
    int m_count = 0;
    int m_limit = 0;
};

} // namespace jov
