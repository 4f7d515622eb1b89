/*
 * Keeps each per-user setting in memory and moves it to and from an INI file through QSettings,
 * driven by one static table that gives every Key its section, stored name, type and default.
 * load() clears memory, then parses each stored value against its type and keeps only what fits,
 * so anything missing or malformed falls back to defaultValue(), which is computed on each read
 * from the SettingsContext. save(), saveOne() and the passcode calls all go through
 * keepUnreadFile() first, so a file that load() could not read cleanly is copied aside before the
 * first write over it. Passcodes live in their own map of hashes keyed by upper-case location
 * code.
 */
#include "base/Settings.h"

#include "base/Clock.h"
#include "base/FileAccess.h"
#include "base/PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace jov {

namespace {

// Defaults that follow from the installation or the date rather than a constant.
enum class Derived { None, ProgramFolder, AutoCopyMarker, MailHost, RangeFrom, RangeTo };

struct Entry
{
    Key key;
    const char* section;
    const char* name;
    SettingType type;
    QVariant fallback; // the constant default (unused when derived)
    Derived derived = Derived::None;
};

using T = SettingType;
// Section names shared by the table rows; storageKey() joins one with a row's stored name as
// "Section/Name".
constexpr const char* S = "Settings";
constexpr const char* E = "Email";
constexpr const char* X = "XLSSettings";

const QVariant yes{true};
const QVariant no{false};
const QVariant none{};
QVariant txt(const char* s)
{
    return QVariant(QString::fromLatin1(s));
}

// Built once on first use. Row order does not matter to entry(), which finds rows by key value,
// but load() and save() walk the rows in this order. Each Key needs exactly one row.
const std::vector<Entry>& table()
{
    static const std::vector<Entry> t = {
        {Key::Left, S, "Left", T::Integer, 20},
        {Key::Top, S, "Top", T::Integer, 20},
        {Key::MainHeight, S, "MainHeight", T::Integer, 400},
        {Key::MainWidth, S, "MainWidth", T::Integer, 600},
        {Key::MainState, S, "MainState", T::Text, txt("Normal")},
        {Key::UserName, S, "UserName", T::Text, txt("")},
        {Key::UserPhone, S, "UserPhone", T::Text, txt("")},
        {Key::UserEmail, S, "UserEmail", T::Text, txt("")},
        {Key::UserLocation, S, "UserLocation", T::Text, txt("")},
        {Key::LocationsFolderPath, S, "LocationsFolderPath", T::Text, none, Derived::ProgramFolder},
        {Key::Warehouse, S, "Warehouse", T::Text, txt("")},
        {Key::Admin, S, "Admin", T::Boolean, no},
        {Key::Manager, S, "Manager", T::Boolean, no},
        {Key::SysAdmin, S, "SysAdmin", T::Boolean, no},
        {Key::AutoCopy, S, "AutoCopy", T::Boolean, none, Derived::AutoCopyMarker},
        {Key::Advanced, S, "Advanced", T::Integer, 0},
        {Key::UpdateCheck, S, "UpdateCheck", T::Boolean, yes},
        {Key::Checkforchanges, S, "Checkforchanges", T::Boolean, yes},
        {Key::AskforBranchLocation, S, "AskforBranchLocation", T::Boolean, no},
        {Key::AdminIncSearch, S, "AdminIncSearch", T::Boolean, no},
        {Key::CalculateCostFromSellAndMargin, S, "CalculateCostFromSellAndMargin", T::Boolean, no},
        {Key::PrimaryDate, S, "PrimaryDate", T::Text, txt("QuoteBranchRecd")},
        {Key::GroupbyDay, S, "GroupbyDay", T::Boolean, yes},
        {Key::GroupbyWeek, S, "GroupbyWeek", T::Boolean, yes},
        {Key::ShowDaysubtotals, S, "ShowDaysubtotals", T::Boolean, yes},
        {Key::ShowWeeksubtotals, S, "ShowWeeksubtotals", T::Boolean, yes},
        {Key::ShowDisplayedtotals, S, "ShowDisplayedtotals", T::Boolean, yes},
        {Key::RecentLastWeek, S, "RecentLastWeek", T::Boolean, yes},
        {Key::IncludeUnassigned, S, "IncludeUnassigned", T::Boolean, yes},
        {Key::IncludeUndetermined, S, "IncludeUndetermined", T::Boolean, yes},
        {Key::IncludeWinsBid, S, "IncludeWinsBid", T::Boolean, yes},
        {Key::IncludeWinsGo, S, "IncludeWinsGo", T::Boolean, yes},
        {Key::IncludeLossPrice, S, "IncludeLossPrice", T::Boolean, yes},
        {Key::IncludeLossPOJ, S, "IncludeLossPOJ", T::Boolean, yes},
        {Key::IncludeWonFabLostLoose, S, "IncludeWonFabLostLoose", T::Boolean, yes},
        {Key::IncludeWonLooseLostFab, S, "IncludeWonLooseLostFab", T::Boolean, yes},
        {Key::IncludeCancelled, S, "IncludeCancelled", T::Boolean, yes},
        {Key::IncludeDeclined, S, "IncludeDeclined", T::Boolean, yes},
        {Key::IncludeOther, S, "IncludeOther", T::Boolean, yes},
        {Key::Dayworks, S, "Dayworks", T::Boolean, yes},
        {Key::IncludeNonCompleted, S, "IncludeNonCompleted", T::Boolean, yes},
        {Key::ShowTimesNotes, S, "ShowTimesNotes", T::Boolean, yes},
        {Key::DisplayViewSelectionbox, S, "DisplayViewSelectionbox", T::Boolean, yes},
        {Key::OnstartshowSavedColumnsettings, S, "OnstartshowSavedColumnsettings", T::Boolean, no},
        {Key::SaveViewLocked, S, "SaveViewLocked", T::Boolean, no},
        {Key::StartupView, S, "StartupView", T::Text, txt("A")},
        {Key::ViewAName, S, "ViewAName", T::Text, txt("Custom")},
        {Key::fRestoredView, S, "fRestoredView", T::Text, txt("")},
        {Key::EditFromDate, S, "EditFromDate", T::Date, none, Derived::RangeFrom},
        {Key::EditToDate, S, "EditToDate", T::Date, none, Derived::RangeTo},
        {Key::ColorComp24, S, "ColorComp24", T::Integer, 65280},
        {Key::ColorComp48, S, "ColorComp48", T::Integer, 65535},
        {Key::ColorCompGtr48, S, "ColorCompGtr48", T::Integer, 255},
        {Key::ColorWon, S, "ColorWon", T::Integer, 8454016},
        {Key::ColorWonGo, S, "ColorWonGo", T::Integer, 65280},
        {Key::ColorLostPrice, S, "ColorLostPrice", T::Integer, 8388863},
        {Key::ColorLostPOJ, S, "ColorLostPOJ", T::Integer, 8388863},
        {Key::ColorWonFabLostLoose, S, "ColorWonFabLostLoose", T::Integer, 8388863},
        {Key::ColorWonLooseLostFab, S, "ColorWonLooseLostFab", T::Integer, 65535},
        {Key::ColorCancelled, S, "ColorCancelled", T::Integer, 12632256},
        {Key::ColorDeclined, S, "ColorDeclined", T::Integer, 8421504},
        {Key::ColorUndetermined, S, "ColorUndetermined", T::Integer, 9821672},
        {Key::ColorWonLostOther, S, "ColorWonLostOther", T::Integer, 8388863},
        {Key::ColorWonLostDaywork, S, "ColorWonLostDaywork", T::Integer, kDayworkColour},
        {Key::ColorMargin, S, "ColorMargin", T::Integer, 65535},
        {Key::ColorOverallSell, S, "ColorOverallSell", T::Integer, 1540328},
        {Key::ColorGroovedPercent, S, "ColorGroovedPercent", T::Integer, 65535},
        {Key::ColorHeadsPercent, S, "ColorHeadsPercent", T::Integer, 65535},
        {Key::ColorSeismicPercent, S, "ColorSeismicPercent", T::Integer, 65535},
        {Key::ColorPipePercent, S, "ColorPipePercent", T::Integer, 65535},
        {Key::FixUndetermined, S, "FixUndetermined", T::Boolean, yes},
        {Key::EmailStatusThisComputer, S, "EmailStatusThisComputer", T::Boolean, no},
        {Key::EmailStatusWeekly, S, "EmailStatusWeekly", T::Boolean, no},
        {Key::EmailStatusDaily, S, "EmailStatusDaily", T::Boolean, no},
        // Mail server. The SMTP password has no entry: it lives in the system keyring, so this
        // file (readable by anything the user runs) never holds it.
        {Key::EmailSMTPuseCustom, S, "EmailSMTPuseCustom", T::Boolean, no},
        {Key::EmailSMTPHost, S, "EmailSMTPHost", T::Text, none, Derived::MailHost},
        {Key::EmailSMTPPort, S, "EmailSMTPPort", T::Text, txt("25")},
        {Key::EmailSMTPSSL, S, "EmailSMTPSSL", T::Boolean, no},
        {Key::EmailSMTPAuthorization, S, "EmailSMTPAuthorization", T::Boolean, no},
        {Key::EmailSMTPAuthAccount, S, "EmailSMTPAuthAccount", T::Text, txt("")},
        {Key::UndetWinDaysBack, S, "UndetWinDaysBack", T::Integer, 14},
        {Key::Ckd2522, S, "2522Ckd", T::Boolean, no},
        {Key::LastPurgeDate, S, "LastPurgeDate", T::Date, none},
        {Key::EmailName, E, "Name", T::Text, txt("")},
        {Key::EmailAddress, E, "Address", T::Text, txt("")},
        {Key::EmailBody, E, "Body", T::Text, txt("")},
        {Key::XLSTransferDir, X, "TransferDir", T::Text, none, Derived::ProgramFolder},
        {Key::XLSAddrLine, X, "AddrLine", T::Text, txt("2")},
    };
    return t;
}

// Maps each Key to its row through a vector indexed by the enum's integer value, built on the
// first call; the vector has one slot per row, so a key whose value is not below the row count
// makes at() throw.
const Entry& entry(Key key)
{
    static const std::vector<const Entry*> byKey = [] {
        std::vector<const Entry*> v(table().size(), nullptr);
        for (const Entry& e : table())
            v.at(static_cast<size_t>(e.key)) = &e;
        return v;
    }();
    return *byKey.at(static_cast<size_t>(key));
}

// Passcode entries sit under this group as "Passcode/<CODE>", apart from the table's rows.
const QString kPasscodeSection = QStringLiteral("Passcode");
// Dates are written and parsed only in this form; stored text in any other layout fails to parse
// and the default applies.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Used only by the FixUndetermined repair in load(): a stored ColorUndetermined equal to the first
// is replaced by the second.
constexpr int kOldUndeterminedColour = 8421504;
constexpr int kUndeterminedColour = 9821672;

// For example, Key::Ckd2522 gives "Settings/2522Ckd" and Key::EmailName gives "Email/Name".
QString storageKey(const Entry& e)
{
    return QLatin1String(e.section) + QLatin1Char('/') + QLatin1String(e.name);
}

// The Sunday that ends the Monday-to-Sunday week of d.
QDate weekKey(const QDate& d)
{
    // dayOfWeek runs from Monday 1 to Sunday 7: a Wednesday (3) adds 4 days to reach Sunday, and a
    // Sunday adds (7-7)%7 = 0 and stays.
    return d.addDays((7 - d.dayOfWeek()) % 7);
}

// A hand-edited file may hold anything; a value that does not fit its type keeps the default.
std::optional<QVariant> fromStored(SettingType type, const QVariant& raw)
{
    // QSettings hands back an unquoted text with commas as a list.
    const QString text = raw.typeId() == QMetaType::QStringList
                             ? raw.toStringList().join(QStringLiteral(", "))
                             : raw.toString();
    bool ok = false;
    switch (type) {
    case SettingType::Boolean: {
        // Booleans accept true or false in any letter case, or any integer: " 2 " reads as true,
        // "0" as false, and "yes" fails so the default stays.
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true"))
            return QVariant(true);
        if (t == QLatin1String("false"))
            return QVariant(false);
        const int n = t.toInt(&ok);
        return ok ? std::optional<QVariant>(QVariant(n != 0)) : std::nullopt;
    }
    case SettingType::Integer: {
        // Only a whole number after trimming fits; "4.5" or empty text fails.
        const int n = text.trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    case SettingType::Text:
        // Text always fits, empty text included.
        return QVariant(text);
    case SettingType::Date: {
        // The empty text that toStored() writes for an invalid date fails here, so an unset date
        // reads back as its default on the next load.
        const QDate d = QDate::fromString(text.trimmed(), kDateFormat);
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    }
    return std::nullopt;
}

QVariant toStored(SettingType type, const QVariant& v)
{
    switch (type) {
    case SettingType::Boolean:
        // Booleans go out as 1 and 0, which fromStored() reads back through its integer branch.
        return v.toBool() ? 1 : 0;
    case SettingType::Integer:
        return v.toInt();
    case SettingType::Text:
        return v.toString();
    case SettingType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(kDateFormat) : QString();
    }
    }
    return {};
}

} // namespace

Settings::Settings(const QString& iniPath, const SettingsContext& context)
    : m_path(iniPath), m_context(context)
{
}

QString Settings::storedName(Key key)
{
    return QLatin1String(entry(key).name);
}

QString Settings::section(Key key)
{
    return QLatin1String(entry(key).section);
}

SettingType Settings::type(Key key)
{
    return entry(key).type;
}

const std::vector<Key>& Settings::allKeys()
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> v;
        for (const Entry& e : table())
            v.push_back(e.key);
        return v;
    }();
    return keys;
}

// Computed on every call, so the derived date range moves with the current day instead of being
// fixed at load time.
QVariant Settings::defaultValue(Key key) const
{
    const Entry& e = entry(key);
    const QDate today = m_context.today.isValid() ? m_context.today : Clock::today();
    switch (e.derived) {
    case Derived::None:
        return e.fallback;
    case Derived::ProgramFolder:
        return m_context.programFolder;
    case Derived::AutoCopyMarker:
        // AutoCopy defaults on only when the marker file is present and the program is not shared.
        return m_context.autoCopyMarker && !m_context.sharedProgram;
    case Derived::MailHost:
        return m_context.companyMailHost;
    case Derived::RangeFrom:
        // The Monday after the Sunday that ends the week holding the day 30 days back: if that day
        // is a Thursday (4), weekKey adds 3 days to reach Sunday, and one more day gives the
        // following Monday.
        return weekKey(today.addDays(-30)).addDays(1);
    case Derived::RangeTo:
        // The Monday after the current week's Sunday; on a Sunday itself, the very next day.
        return weekKey(today).addDays(1);
    }
    return {};
}

QVariant Settings::value(Key key) const
{
    const auto it = m_values.find(key);
    // A set or loaded value wins, even an invalid date stored by set(); only keys never set fall
    // back to the default.
    return it != m_values.end() ? it->second : defaultValue(key);
}

void Settings::set(Key key, const QVariant& value)
{
    const SettingType t = type(key);
    // A QDateTime keeps only its date part.
    if (t == SettingType::Date && value.typeId() == QMetaType::QDateTime) {
        m_values[key] = value.toDateTime().date();
        return;
    }
    if (t == SettingType::Date && value.typeId() != QMetaType::QDate) {
        // Dates may be handed over as their stored text.
        const std::optional<QVariant> d = fromStored(t, value);
        // Text that does not parse stores an invalid QDate rather than the default, so date() then
        // returns an invalid date until the key is set again.
        m_values[key] = d ? *d : QVariant(QDate());
        return;
    }
    // Other values go through QVariant's own conversions, so a value that does not convert stores
    // false, 0, empty text or an invalid date.
    switch (t) {
    case SettingType::Boolean:
        m_values[key] = value.toBool();
        break;
    case SettingType::Integer:
        m_values[key] = value.toInt();
        break;
    case SettingType::Text:
        m_values[key] = value.toString();
        break;
    case SettingType::Date:
        m_values[key] = value.toDate();
        break;
    }
}

bool Settings::boolean(Key key) const
{
    return value(key).toBool();
}

int Settings::integer(Key key) const
{
    return value(key).toInt();
}

QString Settings::text(Key key) const
{
    const QVariant v = value(key);
    // Date keys give their stored "yyyy-MM-dd" text, or empty text when the date is invalid; other
    // keys use QVariant::toString, so a Boolean gives "true" or "false".
    if (type(key) == SettingType::Date)
        return toStored(SettingType::Date, v).toString();
    return v.toString();
}

QDate Settings::date(Key key) const
{
    return value(key).toDate();
}

bool Settings::load()
{
    // Clears memory first so a reload keeps nothing from an earlier read; every key reads its
    // default until the file supplies it.
    m_values.clear();
    m_passcodes.clear();
    m_readUnclean = false;
    const bool present = QFileInfo::exists(m_path);
    // A file that exists but cannot be read counts as unclean: nothing is read, and the first
    // write copies it aside before overwriting it.
    if (present && !FileAccess::readable(m_path)) {
        m_readUnclean = true;
        return false;
    }
    QSettings store(m_path, QSettings::IniFormat);
    if (store.status() == QSettings::AccessError) {
        // A missing file is not unclean, so the first save creates it without making a backup.
        m_readUnclean = present;
        return false;
    }
    // A line it cannot parse leaves the rest readable: read what there is.
    m_readUnclean = store.status() != QSettings::NoError;

    // Without a custom mail server its values are not read: the company host applies.
    QVariant useCustom;
    // useCustom is read before the loop because it decides which rows the loop skips; a stored
    // value that does not parse counts as false.
    if (store.contains(storageKey(entry(Key::EmailSMTPuseCustom))))
        useCustom = fromStored(SettingType::Boolean, store.value(storageKey(entry(Key::EmailSMTPuseCustom))))
                        .value_or(QVariant(false));
    for (const Entry& e : table()) {
        // While useCustom is false, the five mail server rows keep their defaults even when the
        // file holds values, so the host comes from SettingsContext::companyMailHost and a later
        // save() writes those defaults back over the stored ones.
        if (!useCustom.toBool() && (e.key == Key::EmailSMTPHost || e.key == Key::EmailSMTPPort ||
                                    e.key == Key::EmailSMTPSSL || e.key == Key::EmailSMTPAuthorization ||
                                    e.key == Key::EmailSMTPAuthAccount))
            continue;
        const QString k = storageKey(e);
        if (!store.contains(k))
            continue;
        // A value that does not fit its type is skipped and the default applies.
        if (const std::optional<QVariant> v = fromStored(e.type, store.value(k)))
            m_values[e.key] = *v;
    }

    store.beginGroup(kPasscodeSection);
    for (const QString& code : store.childKeys()) {
        const QString hash = store.value(code).toString();
        // Only values that PasswordHash recognises as hashes are kept; codes are upper-cased so
        // lookups ignore letter case, and of two codes differing only in case just one survives.
        if (PasswordHash::isHash(hash))
            m_passcodes[code.toUpper()] = hash;
    }
    store.endGroup();

    // One-time repair of an old default colour of undetermined quotes.
    if (boolean(Key::FixUndetermined) && integer(Key::ColorUndetermined) == kOldUndeterminedColour)
        m_values[Key::ColorUndetermined] = kUndeterminedColour;
    // The colour is checked while FixUndetermined still holds the file's value or its default
    // true; the flag is then cleared whatever happened, so once save() writes it the repair never
    // runs again.
    m_values[Key::FixUndetermined] = false;
    return !m_readUnclean;
}

bool Settings::keepUnreadFile()
{
    // Nothing needs keeping when the file was read cleanly or is not a regular file, so the write
    // may go ahead.
    if (!m_readUnclean || !QFileInfo(m_path).isFile())
        return true;
    const QString backup = backupPath();
    // QFile::copy does not overwrite, so an older backup is removed first and the latest
    // unreadable file is the one kept.
    QFile::remove(backup);
    if (FileAccess::failing(FileAccess::Op::Create, backup) || !QFile::copy(m_path, backup))
        return false;
    // Cleared only after the copy succeeds, so later writes in this run do not copy again over the
    // backup.
    m_readUnclean = false;
    return true;
}

bool Settings::save()
{
    if (!keepUnreadFile() || FileAccess::failing(FileAccess::Op::Write, m_path))
        return false;
    QSettings store(m_path, QSettings::IniFormat);
    // Every other row is written, including those still at their default, so after a save the file
    // lists each setting; defaults derived from the date are written as the dates they give on
    // that day.
    for (const Entry& e : table()) {
        if (e.key == Key::LastPurgeDate)
            continue;
        store.setValue(storageKey(e), toStored(e.type, value(e.key)));
    }
    store.beginGroup(kPasscodeSection);
    // Only adds or overwrites passcode entries; a code erased from memory stays in the file unless
    // forgetPasscode() removed it there.
    for (const auto& [code, hash] : m_passcodes)
        store.setValue(code, hash);
    store.endGroup();
    store.sync();
    // sync() flushes before status is read, so a failed disk write shows as a false result.
    return store.status() == QSettings::NoError;
}

// Writes only this key's line; the rest of the file stays as it is, including values changed in
// memory but not yet saved.
bool Settings::saveOne(Key key)
{
    if (!keepUnreadFile() || FileAccess::failing(FileAccess::Op::Write, m_path))
        return false;
    QSettings store(m_path, QSettings::IniFormat);
    const Entry& e = entry(key);
    store.setValue(storageKey(e), toStored(e.type, value(key)));
    store.sync();
    return store.status() == QSettings::NoError;
}

bool Settings::passcodeMatches(const QString& locationCode, const QString& passcode) const
{
    const auto it = m_passcodes.find(locationCode.trimmed().toUpper());
    // The passcode is lower-cased both here and before hashing in rememberPasscode(), which makes
    // the check ignore letter case; an unknown location never matches.
    return it != m_passcodes.end() && PasswordHash::verify(passcode.toLower(), it->second);
}

bool Settings::rememberPasscode(const QString& locationCode, const QString& passcode)
{
    const QString code = locationCode.trimmed().toUpper();
    const QString hash = PasswordHash::make(passcode.toLower());
    // Memory is updated before any write, so the passcode counts for this run even when the file
    // write fails.
    m_passcodes[code] = hash;
    if (!keepUnreadFile() || FileAccess::failing(FileAccess::Op::Write, m_path))
        return false;
    QSettings store(m_path, QSettings::IniFormat);
    store.setValue(kPasscodeSection + QLatin1Char('/') + code, hash);
    store.sync();
    return store.status() == QSettings::NoError;
}

bool Settings::forgetPasscode(const QString& locationCode)
{
    const QString code = locationCode.trimmed().toUpper();
    // Erased from memory before any write, so it stops matching even when the file cannot be
    // written.
    m_passcodes.erase(code);
    if (!keepUnreadFile() || FileAccess::failing(FileAccess::Op::Write, m_path))
        return false;
    QSettings store(m_path, QSettings::IniFormat);
    store.remove(kPasscodeSection + QLatin1Char('/') + code);
    store.sync();
    return store.status() == QSettings::NoError;
}

// Changes memory only; the file keeps the old location values until save() runs.
void Settings::resetLocation()
{
    set(Key::UserLocation, QString());
    set(Key::LocationsFolderPath, m_context.programFolder);
    set(Key::Warehouse, QString());
}

} // namespace jov
