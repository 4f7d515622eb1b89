/*
 * Builds a full copy of the program for each test. Program copies the installation files into its
 * own temporary folder, loads its settings there and builds a TModDB on them. Tests open the
 * locations list, insert rows with addLocation and call load, which sets the current code and runs
 * a LocationLoader against FakeHost. FakeHost stores each call the loader makes in public fields
 * that tests read back, and MessageLog catches the messages the load posts. countOf and usersNamed
 * query a connection directly to check what a load wrote.
 */
#pragma once

// A program folder with its settings and a data module on it, a main window stand-in that
// records what a location load does to it, and a log of the messages the load posts.

#include "base/Messages.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "locations/LocationHost.h"
#include "locations/LocationListOpener.h"
#include "locations/LocationLoader.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace jov::test {

// Receives the main window's messages in place of the window.
class MessageLog : public QObject
{
public:
    // Construction makes this log the receiver of the main window's messages, so a log built later
    // takes over from an earlier one.
    MessageLog() { setMessageTarget(this); }
    ~MessageLog() override
    {
        // Clears the target only while it is still this log, so destroying an older log does not
        // unhook a newer one.
        if (messageTarget() == this)
            setMessageTarget(nullptr);
    }
    // The numbers posted since the last call, in order.
    QList<int> take()
    {
        // Posted messages wait in the queue. Delivering them here first means every message posted
        // during a load is counted before the list is read.
        QCoreApplication::sendPostedEvents(this);
        const QList<int> r = m_numbers;
        m_numbers.clear();
        return r;
    }
    qintptr lastWParam() const { return m_lastW; }

protected:
    bool event(QEvent* e) override
    {
        // Events other than messages go to the base class unchanged.
        if (!MessageEvent::isMessage(e))
            return QObject::event(e);
        const auto* m = static_cast<const MessageEvent*>(e);
        m_numbers << m->number();
        // Only the last message's wParam is kept, because each message overwrites it.
        m_lastW = m->wParam();
        return true;
    }

private:
    QList<int> m_numbers;
    qintptr m_lastW = 0;
};

// Plays the main window for the loader. Each setter stores its value in a public field and each
// counter counts calls, so tests can read back what a load did.
class FakeHost : public LocationHost
{
public:
    bool isClosing() const override { return closing; }
    void timersOff() override { timersRunning = false; }
    void timersOn() override { timersRunning = true; }
    void setBusy(bool b) override { busy = b; }
    void setGridEmptyText(const QString& t) override { gridText = t; }
    void setTitle(const QString& t) override { title = t; }
    void setLocationColour(int c) override { colour = c; }
    void placeProgress(const QString&) override {}
    // Counts each opening of the database selection, then runs onSelection if it is set, which
    // lets a test act while the selection would be showing.
    void openDatabaseSelection() override
    {
        ++selections;
        if (onSelection)
            onSelection();
    }
    void clearExitIndicators() override { ++indicatorsCleared; }
    void setSuspended(bool on) override { suspended = on; }
    void showSqlLabel(bool on) override { sqlLabel = on; }
    void setViewOnly(bool on) override { viewOnly = on; }
    void postPendingEdit() override {}
    int moneyColumnMinWidth() const override { return moneyWidth; }
    void setMoneyColumnMinWidth(int w) override { moneyWidth = w; }
    void restoreStartupView() override { ++startupViews; }
    void setNotifyCheckInterval(int ms) override { notifyInterval = ms; }
    void applyPercentCaptions(const QStringList& c) override { captions = c; }

    bool closing = false;
    bool timersRunning = false;
    bool busy = false;
    QString gridText;
    QString title;
    int colour = -1;
    int selections = 0;
    std::function<void()> onSelection;
    int indicatorsCleared = 0;
    bool suspended = false;
    bool sqlLabel = false;
    bool viewOnly = false;
    // The ViewOnly test sets this to 80 and expects the load to leave it at 66.
    int moneyWidth = 66;
    int startupViews = 0;
    int notifyInterval = 0;
    QStringList captions;
};

// One copy of the program: its folder with the installation files, its user's settings and
// its data module, with the locations list open.
class Program
{
public:
    // Copies the four installation files into the program's own folder, then reads the settings
    // from JOV.ini there. Settings must exist before makeModule, which hands the module a raw
    // pointer to them.
    Program()
    {
        folder = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        for (const QString& f : {schema::kLocationsTemplate, schema::kHolidaysFile, schema::kAccountsFile,
                                 schema::kQuoteTemplate})
            copyInstallationFile(f, folder + f);
        SettingsContext ctx;
        ctx.programFolder = folder;
        settings = std::make_unique<Settings>(iniPath(), ctx);
        settings->load();
        makeModule();
    }

    QString iniPath() const { return folder + QStringLiteral("JOV.ini"); }

    // A new data module on the same folder and a fresh read of the settings file, as a
    // second start of the program would have.
    void restart()
    {
        // Closing the location connections first removes this user's row from the quote database,
        // as TwoProgramsOfOneUserShareOneRowThatGoesWithEither shows.
        if (db)
            db->closeLocationConnections();
        // The old module is destroyed before the old settings are replaced, so it never outlives
        // the settings it points to.
        db.reset();
        SettingsContext ctx;
        ctx.programFolder = folder;
        settings = std::make_unique<Settings>(iniPath(), ctx);
        settings->load();
        makeModule();
    }

    // Opens, or opens again, the locations list and the reference files. Tests call it again so
    // the list reads rows added since the last open.
    bool open() { return LocationListOpener::open(*db); }

    // A row of the locations list.
    struct Location
    {
        QString code;
        QString name;
        QString region;
        QString folder;
        bool server = false;
        QString sqlServer, sqlDatabase, sqlUser, sqlPassword, passcode;
        // This is the default colour. SwitchingMarksTheRowSelectedAndMovesTheUserRow expects the
        // host colour to be set back to this value while a new location loads.
        int colour = 16777215;
        bool selected = false;
    };
    static Location place(const QString& code, const QString& name, const QString& region = QString(),
                          const QString& folder = QString())
    {
        Location l;
        l.code = code;
        l.name = name;
        l.region = region;
        l.folder = folder;
        return l;
    }
    void addLocation(const Location& l)
    {
        // The counter is shared by every Program in the process, so SortOrder keeps rising across
        // tests and rows sort in the order they were added.
        static int order = 0;
        // Columns and values are listed in the same order; the region fills VeltraneAccountName.
        db->aconBranches.execute(
            QStringLiteral(
                "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"VeltraneAccountName\", \"Folder\", "
                "\"SortOrder\", \"SqlSvr\", \"SQLServer\", \"SQLDatabase\", \"SQLUser\", \"SQLPassword\", "
                "\"Passcode\", \"MainColor\", \"Selected\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.code, l.name, l.region, l.folder, ++order, l.server, l.sqlServer, l.sqlDatabase, l.sqlUser,
             l.sqlPassword, l.passcode, l.colour, l.selected});
        // Requeries so the branches dataset sees the row just inserted.
        db->adsBranches.requery();
    }
    // The location of a test database: its file, or its server database.
    static Location locationOf(const QString& code, const ScratchDatabase& scratch)
    {
        Location l;
        l.code = code;
        l.name = QStringLiteral("Location ") + code;
        l.region = QStringLiteral("R") + code;
        // A SQLite scratch database becomes a file location by its folder. Any other engine
        // becomes a server location with host:port and its credentials.
        const ConnectionInfo& info = scratch.info();
        if (info.engine == Engine::Sqlite) {
            l.folder = QDir(scratch.folder()).absolutePath() + QLatin1Char('/');
        } else {
            l.server = true;
            l.sqlServer = info.host + QLatin1Char(':') + QString::number(info.port);
            l.sqlDatabase = info.database;
            l.sqlUser = info.user;
            l.sqlPassword = info.password;
        }
        return l;
    }

    void load(const QString& code)
    {
        // The loader takes the code from the module, so the code must be set before the run.
        db->setCurrentCode(code);
        LocationLoader(*db, host).run();
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TModDB> db;
    FakeHost host;
    // sysAdmin and user are read through lambdas at each call, so tests may change them after the
    // module is built.
    bool sysAdmin = false;
    UserInfo user{QStringLiteral("Ann"), QStringLiteral("555-0100"), QStringLiteral("ann@example.com"),
                  QStringLiteral("Dallas"), QString()};

private:
    void makeModule()
    {
        db = std::make_unique<TModDB>();
        ModDBContext ctx;
        ctx.programFolder = folder;
        ctx.appTitle = QStringLiteral("Vantrel System");
        ctx.versionText = QStringLiteral("1.0.0");
        ctx.passcodeContact = QStringLiteral("passcodes@example.com");
        ctx.settings = settings.get();
        // The lambdas capture this, so the module must not outlive this Program; db is a member
        // and is destroyed with it.
        ctx.sysAdmin = [this] { return sysAdmin; };
        ctx.user = [this] { return user; };
        db->setContext(ctx);
    }
};

inline int countOf(Connection& c, const QString& sql, const QVariantList& params = {})
{
    return c.scalar(sql, params).toInt();
}

inline int usersNamed(Connection& c, const QString& name)
{
    return countOf(c, QStringLiteral("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = ?"), {name});
}

} // namespace jov::test
