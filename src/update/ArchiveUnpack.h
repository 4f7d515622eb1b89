#pragma once

#include <QString>

namespace jov {

// Unpacks a .tar.gz program archive into a folder. Entries that would land outside the folder
// (absolute paths, "..", links pointing out) are refused and end the unpacking.
namespace archiveunpack {

// target is created; false with the reason in *error when anything fails.
bool unpack(const QString& archivePath, const QString& target, QString* error);

} // namespace archiveunpack

} // namespace jov
