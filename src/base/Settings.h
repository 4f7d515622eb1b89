#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace jov {

// Every per-user setting, one enum value each; the table in Settings.cpp gives its section,
// stored name, type and default. Sections: "Settings" (almost everything) and "Email".
// Accepted warehouse passcodes ("Passcode" section) have names that are location codes and
// are handled by passcodeMatches()/rememberPasscode().
// clang-format off
enum class Key {
    Left, Top, MainHeight, MainWidth, MainState,
    UserName, UserPhone, UserEmail, UserLocation,
    LocationsFolderPath, Warehouse,
    Admin, Manager, SysAdmin, AutoCopy, Advanced,
    UpdateCheck, Checkforchanges, AskforBranchLocation, AdminIncSearch,
    CalculateCostFromSellAndMargin, PrimaryDate,
    GroupbyDay, GroupbyWeek, ShowDaysubtotals, ShowWeeksubtotals, ShowDisplayedtotals,
    RecentLastWeek,
    IncludeUnassigned, IncludeUndetermined, IncludeWinsBid, IncludeWinsGo, IncludeLossPrice,
    IncludeLossPOJ, IncludeWonFabLostLoose, IncludeWonLooseLostFab, IncludeCancelled,
    IncludeDeclined, IncludeOther, Dayworks, IncludeNonCompleted,
    ShowTimesNotes, DisplayViewSelectionbox, OnstartshowSavedColumnsettings, SaveViewLocked,
    StartupView, ViewAName, fRestoredView,
    EditFromDate, EditToDate,
    ColorComp24, ColorComp48, ColorCompGtr48,
    ColorWon, ColorWonGo, ColorLostPrice, ColorLostPOJ, ColorWonFabLostLoose, ColorWonLooseLostFab,
    ColorCancelled, ColorDeclined, ColorUndetermined, ColorWonLostOther, ColorWonLostDaywork,
    ColorMargin, ColorOverallSell, ColorGroovedPercent, ColorHeadsPercent, ColorSeismicPercent,
    ColorPipePercent,
    FixUndetermined,
    EmailStatusThisComputer, EmailStatusWeekly, EmailStatusDaily,
    EmailSMTPuseCustom, EmailSMTPHost, EmailSMTPPort, EmailSMTPSSL, EmailSMTPAuthorization,
    EmailSMTPAuthAccount,
    // No key for the SMTP password: it is kept in the system keyring, never in this file.
    UndetWinDaysBack,
    Ckd2522, // stored as "2522Ckd"
    LastPurgeDate,
    EmailName, EmailAddress, EmailBody, // section "Email": Name, Address, Body
    XLSTransferDir, XLSAddrLine,        // section "XLSSettings": TransferDir, AddrLine
};
// clang-format on

enum class SettingType { Boolean, Integer, Text, Date };

// Built-in colour of the daywork style: the default of ColorWonLostDaywork (0x00BBGGRR).
inline constexpr int kDayworkColour = 14340944; // RGB(80,211,218)

// What some defaults depend on.
struct SettingsContext
{
    QString programFolder; // with trailing separator
    bool sharedProgram = false;
    bool autoCopyMarker = false; // "AutoCopy.xxx" in the program folder
    QString companyMailHost;     // installation value
    QDate today;                 // for the default date range; invalid: Clock::today()
};

// The user's settings: read once at start, written at close. Values are held in memory;
// load() and save() talk to the INI file (QSettings, INI format) at the path given.
class Settings
{
public:
    Settings(const QString& iniPath, const SettingsContext& context);

    // Reads every value it can; returns false when the store could not be read cleanly (the
    // defaults then apply to what was not read). Runs the one-time FixUndetermined repair.
    bool load();
    // Writes every value except LastPurgeDate (written by the purge itself through
    // saveOne()). Returns false when the store could not be written. A file that was not read
    // cleanly is first kept beside it as backupPath(); without that copy nothing is written.
    bool save();
    // Writes one value at once (the purge date, the 2522 flag, ...).
    bool saveOne(Key key);

    bool boolean(Key key) const;
    int integer(Key key) const;
    QString text(Key key) const;
    QDate date(Key key) const; // invalid when unset
    QVariant value(Key key) const;
    void set(Key key, const QVariant& value);
    QVariant defaultValue(Key key) const;

    static QString storedName(Key key);
    static QString section(Key key);
    static SettingType type(Key key);
    static const std::vector<Key>& allKeys();

    // "Passcode" section: a salted hash of the accepted passcode per location code. Both
    // compare without regard to letter case; rememberPasscode() writes at once.
    bool passcodeMatches(const QString& locationCode, const QString& passcode) const;
    bool rememberPasscode(const QString& locationCode, const QString& passcode);
    // The location's passcode changed: the remembered entry no longer counts. Writes at once.
    bool forgetPasscode(const QString& locationCode);

    // The "RESET" argument: location settings back to start.
    void resetLocation();

    const SettingsContext& context() const { return m_context; }
    const QString& path() const { return m_path; }
    QString backupPath() const { return m_path + QStringLiteral(".unreadable"); }

private:
    // Before the first write over a file that was not read cleanly: its copy beside it.
    bool keepUnreadFile();

    QString m_path;
    SettingsContext m_context;
    std::map<Key, QVariant> m_values;
    std::map<QString, QString> m_passcodes; // location code (upper case) -> PasswordHash text
    bool m_readUnclean = false;
};

} // namespace jov
