#include "reports/ReportWindowRules.h"

#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace jov {

namespace {

QString folderOf(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name with no separator has no folder, so chosenName then returns the bare default name.
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    // Keep the writer's own separators: the folder part is the text up to the last one.
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString withSeparator(const QString& folder)
{
    // An empty folder gets no separator, so the default names become bare "JOV.pdf" and "JOV.XLS".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QDir::separator();
}

} // namespace

OutputNames ReportWindowRules::defaultNames(const QString& programFolder, const QString& dataFolder,
                                            bool networkProgram)
{
    const QString folder = withSeparator(networkProgram ? dataFolder : programFolder);
    return {folder + QStringLiteral("JOV.pdf"), folder + QStringLiteral("JOV.XLS")};
}

QString ReportWindowRules::chosenName(const QString& picked, const QString& extension,
                                      const QString& defaultName)
{
    // The last four characters are compared with "." plus the extension, ignoring case. So
    // "Out.PDF" with "pdf" is kept, and "out.txt" becomes its folder plus the default name.
    if (picked.right(4).compare(QLatin1Char('.') + extension, Qt::CaseInsensitive) == 0)
        return picked;
    return folderOf(picked) + defaultName;
}

QStringList ReportWindowRules::warehouses(Connection& connection, const SqlStatement& condition)
{
    Dataset ds(&connection);
    ds.setObjectName(QStringLiteral("adsWarehouses"));
    QString sql = QStringLiteral("SELECT \"Warehouse\" FROM \"JobHeader\"");
    // An empty or blank condition selects every quote's warehouse.
    if (!condition.sql.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    ds.setStatement(sql + QStringLiteral(" ORDER BY \"Warehouse\""), condition.params);
    ds.open();
    QStringList out;
    QString previous;
    bool first = true;
    // Rows come sorted by warehouse, so skipping a name equal to the one before keeps each
    // warehouse once. The first flag lets an empty first name through as well.
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QString w = ds.text(row, 0);
        if (first || w != previous)
            out << w;
        previous = w;
        first = false;
    }
    return out;
}

bool ReportWindowRules::warehousesStartChecked(const QString& programFolder)
{
    return QFileInfo::exists(withSeparator(programFolder) + QStringLiteral("Checked.xxx"));
}

} // namespace jov
