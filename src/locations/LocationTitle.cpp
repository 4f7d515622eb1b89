/*
 * Builds the main window title and the entries of the location pick list. pickList reads Branches
 * rows by index, so the dataset's cursor does not move, and it formats each row with pickEntry.
 */
#include "locations/LocationTitle.h"

#include "db/Dataset.h"

namespace jov {

QString LocationTitle::title(const QString& name, const QString& code, const QString& region)
{
    QString t = QStringLiteral("Corvanth Fire - ");
    if (!name.isEmpty())
        t += name + QLatin1Char(' ');
    // This is a substring test on the upper-cased code, so "engn" and "ARIBA" both leave the code
    // out; an empty code adds nothing.
    if (code.isEmpty() || !QStringLiteral("ARIBA|ENGN").contains(code.toUpper()))
        t += code;
    if (!region.isEmpty())
        t += QStringLiteral("  Region: ") + region;
    return t;
}

QString LocationTitle::pickEntry(const QString& code, const QString& name)
{
    // Code "AB" with name "North" gives "AB   : North"; "ABCDE" is cut to "ABCD".
    return code.left(4).leftJustified(4, QLatin1Char(' ')) + QStringLiteral(" : ") + name;
}

LocationTitle::PickList LocationTitle::pickList(const Dataset& branches, const QString& currentCode)
{
    PickList list;
    list.items << QStringLiteral("All");
    if (!branches.isOpen())
        return list;
    const int code = branches.fieldIndex(QStringLiteral("Warehouse"));
    const int name = branches.fieldIndex(QStringLiteral("Name"));
    if (code < 0)
        return list;
    for (int r = 0; r < branches.recordCount(); ++r) {
        const QString c = branches.text(r, code).trimmed();
        list.items << pickEntry(c, name >= 0 ? branches.text(r, name) : QString());
        // Only the first matching row becomes current; its index counts "All", so the first row is
        // 1.
        if (list.current == 0 && !currentCode.isEmpty() &&
            c.compare(currentCode.trimmed(), Qt::CaseInsensitive) == 0)
            list.current = int(list.items.size()) - 1;
    }
    return list;
}

} // namespace jov
