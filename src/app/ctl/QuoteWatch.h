#pragma once

#include "data/QuoteRulesContextDb.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "multiuser/ChangeWatcher.h"
#include "multiuser/SuspensionMonitor.h"

#include <QObject>
#include <QTextStream>

namespace jov {

// The change poll and the maintenance suspension without a window: the quotes of one quote
// file (or server database) held open as the grid holds them, reloaded when another client
// counted a change or rows changed by other programs were re-derived. Prints one line per
// event: "reload <ChangeCnt> <rows> <checksum>", "suspended", "resumed".
class QuoteWatch : public QObject, public ChangeWatchHost
{
public:
    // holidays and branches feed the posting rules of the outside-change pass.
    QuoteWatch(const ConnectionInfo& target, const QString& location, Dataset& holidays, Dataset& branches,
               QTextStream& out);

    // The first load; throws jov::Error.
    void start();
    // ChangeCntTimer's and RequestTimer's work.
    void changeTick();
    void requestTick();

    // The SHA-1 of the rows as the console prints them (fields joined by tabs, rows by line
    // ends), its first 16 hex digits.
    static QString checksum(const Dataset& quotes);

    // ChangeWatchHost
    ChangeCheckState changeCheckState() const override;
    qint64 readSharedCount() override;
    bool outsideChangePass() override;
    void reloadKeepingPosition(qint64 sharedCount) override;
    qint64 incrementSharedCount() override;

private:
    void open();

    ConnectionInfo m_target;
    QString m_location;
    QString m_dataFolder;
    Connection m_connection{QStringLiteral("aconJob")};
    Dataset m_quotes{&m_connection};
    QuoteRulesContextDb m_rules;
    QTextStream& m_out;
    ChangeWatcher m_watcher{*this};
    SuspensionMonitor m_suspension;
};

} // namespace jov
