/*
 * Holds the fixed column list of the locations grid and three rule functions over field names.
 * visible and editable test a field against name groups in turn and return at the first group that
 * matches; editable asks readOnly first.
 */
#include "locations/BranchesColumns.h"

namespace jov {

namespace {

bool isOneOf(const QString& field, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

const QList<BranchesColumn>& BranchesColumns::all()
{
    static const QList<BranchesColumn> columns{
        {QStringLiteral("Selected"), QStringLiteral("Select"), 44},
        {QStringLiteral("Warehouse"), QStringLiteral("Whse"), 48},
        {QStringLiteral("Name"), QStringLiteral("Name"), 170},
        {QStringLiteral("Folder"), QStringLiteral("Folder (and file)"), 260},
        {QStringLiteral("MainColor"), QStringLiteral("Color"), 42},
        {QStringLiteral("Addr1"), QStringLiteral("Address 1"), 160},
        {QStringLiteral("Addr2"), QStringLiteral("Address 2"), 160},
        {QStringLiteral("Phone"), QStringLiteral("Phone"), 96},
        {QStringLiteral("Fax"), QStringLiteral("Fax"), 96},
        {QStringLiteral("Satellite"), QStringLiteral("Sat"), 34},
        {QStringLiteral("SortOrder"), QStringLiteral("SortOrder"), 40},
        {QStringLiteral("ID"), QStringLiteral("ID"), 40},
        {QStringLiteral("SqlSvr"), QStringLiteral("SqlSvr"), 48},
        {QStringLiteral("SQLServer"), QStringLiteral("SQLServer"), 120},
        {QStringLiteral("SQLDatabase"), QStringLiteral("SQL Database"), 110},
        {QStringLiteral("SQLUser"), QStringLiteral("SQL User"), 90},
        {QStringLiteral("SQLPassword"), QStringLiteral("SQL Password"), 96},
        {QStringLiteral("Passcode"), QStringLiteral("Passcode"), 80},
    };
    return columns;
}

bool BranchesColumns::visible(const QString& field, bool details, bool access)
{
    // Example: with details and access both on, Folder is hidden and Addr1 is shown, while
    // SQLServer is hidden because it needs details off.
    if (isOneOf(field, {"SortOrder", "ID"}))
        return false;
    if (isOneOf(field, {"Folder", "MainColor", "SqlSvr"}))
        return !details;
    if (isOneOf(field, {"Addr1", "Addr2", "Phone", "Fax", "Satellite"}))
        return details;
    if (isOneOf(field, {"SQLServer", "SQLDatabase", "SQLUser", "SQLPassword"}))
        return !details && access;
    if (isOneOf(field, {"Passcode"}))
        return access;
    return true; // Select, Whse, Name
}

bool BranchesColumns::readOnly(const QString& field)
{
    return isOneOf(field, {"SortOrder", "ID", "MainColor", "Passcode"});
}

bool BranchesColumns::editable(const QString& field, bool manager, bool access, bool rowHasServer)
{
    // Read-only wins over every other rule: Passcode is never editable, even when access is
    // granted.
    if (readOnly(field))
        return false;
    if (isOneOf(field, {"Warehouse", "Name", "Addr1", "Addr2", "Phone", "Fax", "Satellite"}))
        return manager;
    // Without access, SqlSvr can be changed only on a row that already has a server.
    if (isOneOf(field, {"SqlSvr"}))
        return access || rowHasServer;
    // Fields in no earlier group, such as Selected, Folder and the SQL connection fields, are open
    // to every user level.
    return true;
}

} // namespace jov
