/*
 * Counts 10-second ticks while Terminate.xxx exists in the program folder. The first tick reads
 * the seconds and warns. The tick at half the limit announces the time left. The tick that reaches
 * the limit asks to close. Once the file is gone, the count resets, and an exit prompt is hidden
 * if counting had started.
 */
#include "multiuser/TerminationCountdown.h"

#include <QDir>
#include <QFile>

namespace jov {

const QString TerminationCountdown::kFileName = QStringLiteral("Terminate.xxx");

bool TerminationCountdown::present(const QString& programFolder)
{
    return QFile::exists(QDir(programFolder).filePath(kFileName));
}

TerminationCountdown::Tick TerminationCountdown::tick()
{
    Tick t;
    QFile f(QDir(m_folder).filePath(kFileName));
    if (!f.exists()) {
        const bool wasCounting = m_count > 0;
        m_count = 0;
        t.action = wasCounting ? Action::HideExit : Action::None;
        return t;
    }
    if (m_count == 0) {
        QString seconds;
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            seconds = QString::fromUtf8(f.readLine()).trimmed();
        bool ok = false;
        const int n = seconds.toInt(&ok);
        if (ok && n >= 0) {
            // Seconds become whole ticks, rounded down: 45 gives a limit of 4. Empty, unreadable
            // or negative text falls back to 60 seconds, which is 6 ticks.
            m_limit = n / 10;
        } else {
            m_limit = 6;
            seconds = QStringLiteral("60");
        }
        t.action = Action::Warn;
        t.text = QStringLiteral("You must leave this program within ") + seconds +
                 QStringLiteral(" seconds") +
                 QStringLiteral("\r\nThis application will shut down for maintenance") +
                 QStringLiteral("\r\nFinish your current work and exit the program");
    } else if (m_count >= m_limit) {
        // A limit under one tick (fewer than 10 seconds) closes on the tick after the warning.
        t.action = Action::Close;
    } else if (m_count == m_limit / 2) {
        // With a limit of 6 this fires at count 3 and reports (6 - 3) * 10 = 30 seconds. With a
        // limit of 0 or 1, half is 0, which is the warning tick, so no half-way message comes.
        t.action = Action::HalfWay;
        t.text = QStringLiteral("Termination in %1 seconds").arg((m_limit - m_count) * 10);
    }
    // Every tick while the file exists is counted, including the Warn and Close ticks.
    ++m_count;
    return t;
}

} // namespace jov
