#pragma once

#include <QDate>
#include <QString>

namespace jov {

// The name of the workbook a quote transfer writes, in the chosen transfer folder.
namespace TransferFileName {

inline constexpr int kMaxLength = 34;
// The master form in the program folder, which a transfer never overwrites.
inline const QString kMasterName = QStringLiteral("QuoteFormInit.xls");

// The name as the check on leaving the edit leaves it: characters that would lead out of the
// folder or cannot stand in a file name (path separators, ":", control characters, leading
// dots) removed; a name not ending in ".XLS" gets it; a name whose extension (after the first
// ".") is not three characters long gets ".XLS" in place of it. "Job.xlsx" becomes "Job.XLS".
QString checked(const QString& name);
// The master form's name, in any case.
bool isMaster(const QString& name);
// The suggested name: "Project Name m-d-yy.XLS", checked.
QString suggested(const QString& projectName, const QDate& today);

} // namespace TransferFileName

} // namespace jov
