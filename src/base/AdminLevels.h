#pragma once

#include <QString>

namespace jov {

class Settings;
struct InstallSettings;

// Commands and abilities that depend on the administrator levels.
enum class Ability {
    GridEditing,
    AddQuote,
    DeleteQuote,
    EditNote,
    IncrementalSearchForced, // true: incremental search is on whatever the option says
    IncrementalSearchOption,
    EmailUndeterminedSetup,
    ViewUsers,
    SetAccountsAll,
    UserExitRequest,
    UserLeaveOnRequest,
    EditDateReqd,
    RenamePercentCaptions,
    SaveViews,
    AdvancedViews,
    EditMilestones,
    SalespersonEmails,
    EditHolidays,
    EditAccounts,
    ImportRecords,
    RebuildRepair,
    LocationAdjustment,
    UpdateWarehouseSelection,
    GeneratePasscodes,
    DatabaseAccessCode,
    ColourLegends,
    FollowUpChecks,
    NoPasscodeAsked,
    PurgeOldData,
    AutoCopyDatabase,
};

// The three administrator levels of this computer's user. They are independent flags kept
// in the settings; the marker file "AdminJOV.xxx" in the program folder grants SysAdmin too.
class AdminLevels
{
public:
    static const QString kMarkerFile; // "AdminJOV.xxx"

    enum class ToggleResult {
        Cleared, // a level was on: all three are off now
        GrantedAdmin,
        GrantedManager,
        GrantedSysAdmin, // the caller also shortens the follow-up check interval
        Invalid,         // "Not a valid entry" / "Admin not set"
    };

    AdminLevels() = default;
    AdminLevels(bool admin, bool manager, bool sysAdmin, bool marker);

    static AdminLevels fromSettings(const Settings& settings, const QString& programFolder);
    void storeTo(Settings& settings) const;

    bool admin() const { return m_admin; }
    bool manager() const { return m_manager; }
    // The SysAdmin flag or the marker file.
    bool sysAdmin() const { return m_sysAdmin || m_marker; }
    bool sysAdminFlag() const { return m_sysAdmin; }
    bool marker() const { return m_marker; }
    // Any level at all; "Administrative Capabilities" is checked while this holds.
    bool any() const { return m_admin || m_manager || sysAdmin(); }
    // "SysAdmin", "Manager", "Admin" or "" for the main window's level label.
    QString label() const;

    // "Administrative Capabilities": with any level on, every flag is switched off and the
    // password is not looked at (the caller does not ask for one then). Otherwise the entry,
    // lower-cased, is checked against the installation's three password hashes.
    ToggleResult toggle(const QString& password, const InstallSettings& install);
    bool needsPassword() const { return !any(); }

    // viewOnly: the location's folder holds "NoEditing.xxx"; autoCopySetting: the AutoCopy
    // setting.
    bool allows(Ability ability, bool viewOnly, bool autoCopySetting) const;

private:
    bool m_admin = false;
    bool m_manager = false;
    bool m_sysAdmin = false;
    bool m_marker = false;
};

} // namespace jov
