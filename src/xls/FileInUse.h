#pragma once

#include <QString>

namespace jov::xls {

// A file another program has open for writing: LibreOffice's lock file ".~lock.NAME#" lies
// beside it, or another process holds a lock on the file itself.
bool isFileInUse(const QString& path);

} // namespace jov::xls
