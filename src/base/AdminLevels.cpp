/*
 * Holds the admin, manager and sysadmin flags, plus whether a marker file sits in the program
 * folder, and answers permission questions from one table. The three flags are loaded and stored
 * through Settings, while the marker is read from disk on each fromSettings call and never stored.
 * allows() finds an ability's row in kRights, refuses it under view-only when that row says so,
 * and otherwise decides by the row's Who rule. toggle() either grants one level by password or
 * turns all levels off.
 */
#include "base/AdminLevels.h"

#include "base/InstallSettings.h"
#include "base/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace jov {

const QString AdminLevels::kMarkerFile = QStringLiteral("AdminJOV.xxx");

namespace {

// Each rule decides a kRights row in one of three ways: by the levels held, by holding no level at
// all, or by a flag the caller passes in.
enum class Who {
    AnyLevel,
    NoLevel,
    ManagerOrSysAdmin,
    AdminOrSysAdmin,
    AdminOnly,
    SysAdminOnly,
    AutoCopySetting,
};

struct Right
{
    Ability ability;
    Who who;
    // This is checked before the Who rule, so it refuses even a level that would otherwise pass.
    bool refusedWhenViewOnly;
};

// Who may do what. Kept as one table so that menus, grid editing and the commands agree.
constexpr std::array kRights{
    Right{Ability::GridEditing, Who::AnyLevel, true},
    Right{Ability::AddQuote, Who::AnyLevel, false},
    Right{Ability::DeleteQuote, Who::AnyLevel, false},
    Right{Ability::EditNote, Who::AnyLevel, false},
    Right{Ability::IncrementalSearchForced, Who::NoLevel, false},
    Right{Ability::IncrementalSearchOption, Who::AnyLevel, true},
    Right{Ability::EmailUndeterminedSetup, Who::AnyLevel, true},
    Right{Ability::ViewUsers, Who::AnyLevel, false},
    Right{Ability::SetAccountsAll, Who::ManagerOrSysAdmin, false},
    Right{Ability::UserExitRequest, Who::ManagerOrSysAdmin, false},
    Right{Ability::UserLeaveOnRequest, Who::ManagerOrSysAdmin, false},
    Right{Ability::EditDateReqd, Who::ManagerOrSysAdmin, false},
    Right{Ability::RenamePercentCaptions, Who::ManagerOrSysAdmin, false},
    Right{Ability::SaveViews, Who::AdminOrSysAdmin, false},
    Right{Ability::AdvancedViews, Who::AdminOnly, false},
    Right{Ability::EditMilestones, Who::SysAdminOnly, false},
    Right{Ability::SalespersonEmails, Who::SysAdminOnly, false},
    Right{Ability::EditHolidays, Who::SysAdminOnly, false},
    Right{Ability::EditAccounts, Who::SysAdminOnly, false},
    Right{Ability::ImportRecords, Who::SysAdminOnly, false},
    Right{Ability::RebuildRepair, Who::SysAdminOnly, false},
    Right{Ability::LocationAdjustment, Who::SysAdminOnly, false},
    Right{Ability::UpdateWarehouseSelection, Who::SysAdminOnly, false},
    Right{Ability::GeneratePasscodes, Who::SysAdminOnly, false},
    Right{Ability::DatabaseAccessCode, Who::SysAdminOnly, true},
    Right{Ability::ColourLegends, Who::SysAdminOnly, false},
    Right{Ability::FollowUpChecks, Who::SysAdminOnly, false},
    Right{Ability::NoPasscodeAsked, Who::SysAdminOnly, false},
    Right{Ability::PurgeOldData, Who::SysAdminOnly, false},
    Right{Ability::AutoCopyDatabase, Who::AutoCopySetting, false},
};

} // namespace

AdminLevels::AdminLevels(bool admin, bool manager, bool sysAdmin, bool marker)
    : m_admin(admin), m_manager(manager), m_sysAdmin(sysAdmin), m_marker(marker)
{
}

AdminLevels AdminLevels::fromSettings(const Settings& settings, const QString& programFolder)
{
    return AdminLevels(settings.boolean(Key::Admin), settings.boolean(Key::Manager),
                       settings.boolean(Key::SysAdmin),
                       QFileInfo::exists(QDir(programFolder).filePath(kMarkerFile)));
}

void AdminLevels::storeTo(Settings& settings) const
{
    settings.set(Key::Admin, m_admin);
    settings.set(Key::Manager, m_manager);
    // The marker flag is not written here; it is rebuilt from the file's presence the next time
    // fromSettings runs.
    settings.set(Key::SysAdmin, m_sysAdmin);
}

QString AdminLevels::label() const
{
    // Levels are checked highest first, so holding several shows only the first of SysAdmin,
    // Manager and Admin.
    if (sysAdmin())
        return QStringLiteral("SysAdmin");
    if (m_manager)
        return QStringLiteral("Manager");
    if (m_admin)
        return QStringLiteral("Admin");
    return QString();
}

AdminLevels::ToggleResult AdminLevels::toggle(const QString& password, const InstallSettings& install)
{
    // Holding any level means this call turns all levels off, and the password is not checked at
    // all in that case.
    if (any()) {
        m_admin = m_manager = m_sysAdmin = false;
        return ToggleResult::Cleared;
    }
    // The hashes are tried in this order, and only one level is granted per call, so a password
    // matching two hashes gets only the first.
    if (InstallSettings::matches(password, install.adminPasswordHash)) {
        m_admin = true;
        return ToggleResult::GrantedAdmin;
    }
    if (InstallSettings::matches(password, install.managerPasswordHash)) {
        m_manager = true;
        return ToggleResult::GrantedManager;
    }
    if (InstallSettings::matches(password, install.sysAdminPasswordHash)) {
        m_sysAdmin = true;
        return ToggleResult::GrantedSysAdmin;
    }
    return ToggleResult::Invalid;
}

bool AdminLevels::allows(Ability ability, bool viewOnly, bool autoCopySetting) const
{
    // The first row that names the ability decides, and an ability with no row is refused.
    // Example: DatabaseAccessCode with viewOnly set returns false even for a sysadmin, and
    // IncrementalSearchForced returns true only while no level is held.
    for (const Right& r : kRights) {
        if (r.ability != ability)
            continue;
        if (r.refusedWhenViewOnly && viewOnly)
            return false;
        switch (r.who) {
        case Who::AnyLevel:
            return any();
        case Who::NoLevel:
            return !any();
        case Who::ManagerOrSysAdmin:
            return m_manager || sysAdmin();
        case Who::AdminOrSysAdmin:
            return m_admin || sysAdmin();
        case Who::AdminOnly:
            return m_admin;
        case Who::SysAdminOnly:
            return sysAdmin();
        case Who::AutoCopySetting:
            // Levels play no part in this rule; the answer is simply the caller's flag.
            return autoCopySetting;
        }
    }
    return false;
}

} // namespace jov
