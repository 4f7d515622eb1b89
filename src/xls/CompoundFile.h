#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace jov::xls {

// The OLE2 compound file a 97-2003 workbook lives in: its streams and storages, read whole
// and written back through libgsf.
struct CompoundEntry
{
    QString name;
    bool storage = false;
    QByteArray data;               // streams
    QList<CompoundEntry> children; // storages
};

struct CompoundFile
{
    QByteArray classId; // 16 bytes, or empty
    QList<CompoundEntry> entries;

    // Throws XlsError when the bytes are no compound file.
    static CompoundFile read(const QByteArray& fileBytes);
    // written runs once the container holds everything, before its bytes are copied out: a
    // caller may let go of a large stream there.
    QByteArray write(const std::function<void()>& written = {}) const;

    const CompoundEntry* find(const QString& name) const;
    CompoundEntry& stream(const QString& name);
};

} // namespace jov::xls
