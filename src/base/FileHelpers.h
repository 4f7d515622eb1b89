#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Paths may arrive with "\" or "/" (settings and tables written on other systems); the
// helpers accept both and answer with the platform's separator.
namespace jov::files {

// The path with every "\" and "/" turned into the platform separator.
QString nativePath(const QString& path);
// File or folder.
bool exists(const QString& path);
// The path in the platform's separators, ending in one (an empty text stays empty).
QString withTrailingSeparator(const QString& path);
// Starts with "\\" or "//".
bool isNetworkPath(const QString& path);
// A network path, the company's mapped drive folder "T:\0200_RMV\" (in any letter case, with
// either separator), or a folder on a network file system.
bool isNetworkFolder(const QString& path);
// Free space of the volume holding path, in megabytes plus one; 0 for a network path or
// when unknown.
qint64 freeMegabytes(const QString& path);
// Bytes; -1 when the file is missing or no file.
qint64 fileSize(const QString& path);
// Copies over an existing target through a temporary file that is renamed into place, so a
// failed copy leaves the old target as it was and no half file.
bool copyFile(const QString& source, const QString& target);
// Runs a program (an argument list, never a shell) with its output discarded and waits,
// processing events meanwhile. Returns its exit code; std::nullopt when it could not start,
// crashed, or stopWaiting() said to stop (the program then runs on by itself).
std::optional<int> runAndWait(const QString& program, const QStringList& arguments,
                              const std::function<bool()>& stopWaiting = {});

} // namespace jov::files
