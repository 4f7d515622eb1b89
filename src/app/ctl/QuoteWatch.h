#pragma once

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/QuoteRulesContextDb.h"
#include "multiuser/ChangeWatcher.h"
#include "multiuser/SuspensionMonitor.h"

#include <QObject>
#include <QTextStream>

namespace jov::ctl {

// The change poll and the maintenance suspension without a window: the quotes of one quote
// file (or server database) held open as the grid holds them, reloaded when another client
// counted a change or rows changed by other programs were re-derived. Prints one line per
// event: "reload <ChangeCnt> <rows> <checksum>", "suspended", "resumed".
class QuoteWatch : public QObject, public multiuser::ChangeWatchHost
{
public:
    // holidays and branches feed the posting rules of the outside-change pass.
    QuoteWatch(const data::ConnectionInfo& target, const QString& location, data::Dataset& holidays,
               data::Dataset& branches, QTextStream& out);

    // The first load; throws jov::Error.
    void start();
    // ChangeCntTimer's and RequestTimer's work.
    void changeTick();
    void requestTick();

    // The SHA-1 of the rows as the console prints them (fields joined by tabs, rows by line
    // ends), its first 16 hex digits.
    static QString checksum(const data::Dataset& quotes);

    // ChangeWatchHost
    multiuser::ChangeCheckState changeCheckState() const override;
    qint64 readSharedCount() override;
    bool outsideChangePass() override;
    void reloadKeepingPosition(qint64 sharedCount) override;
    qint64 incrementSharedCount() override;

private:
    void open();

    data::ConnectionInfo m_target;
    QString m_location;
    QString m_dataFolder;
    data::Connection m_connection{QStringLiteral("aconJob")};
    data::Dataset m_quotes{&m_connection};
    data::QuoteRulesContextDb m_rules;
    QTextStream& m_out;
    multiuser::ChangeWatcher m_watcher{*this};
    multiuser::SuspensionMonitor m_suspension;
};

} // namespace jov::ctl
