#pragma once

#include <QList>
#include <QString>

namespace jov {

// The columns of the locations window and who may see and change them.
struct BranchesColumn
{
    QString field;
    QString caption;
    int width = 80;
};

class BranchesColumns
{
public:
    // In grid order; SortOrder and ID are carried but never shown.
    static const QList<BranchesColumn>& all();

    // details: "Details" is checked; access: database access is granted (SysAdmin, or the
    // day's code was entered).
    static bool visible(const QString& field, bool details, bool access);
    // Never typed into: the key, the position, the colour (chosen in a dialog) and the
    // passcode (kept as stored).
    static bool readOnly(const QString& field);
    // manager: the Manager or SysAdmin level; rowHasServer: the row's SQLServer is filled in.
    static bool editable(const QString& field, bool manager, bool access, bool rowHasServer);
};

} // namespace jov
