/*
 * Extracts a gzip-compressed tar archive into a target folder with libarchive. A reader handle
 * yields the entries, each path is checked and rewritten under the target, and a disk-writer
 * handle creates the file from its header and data blocks. The unique_ptr deleters free both
 * handles on every return. The first failure stops extraction and puts its message in *error, and
 * entries already written stay on disk.
 */
#include "update/ArchiveUnpack.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace jov::archiveunpack {

namespace {

struct ReaderDeleter
{
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter
{
    void operator()(archive* a) const { archive_write_free(a); }
};

// archive_error_string gives null when the handle holds no error, hence the fixed text.
QString errorOf(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

} // namespace

bool unpack(const QString& archivePath, const QString& target, QString* error)
{
    // mkpath also succeeds on an existing folder, which is then reused without being emptied.
    if (!QDir().mkpath(target)) {
        *error = QStringLiteral("Cannot create ") + target;
        return false;
    }
    std::unique_ptr<archive, ReaderDeleter> in(archive_read_new());
    // Only gzip-compressed tar is accepted; other formats fail at the open or at the first header.
    archive_read_support_filter_gzip(in.get());
    archive_read_support_format_tar(in.get());
    std::unique_ptr<archive, WriterDeleter> out(archive_write_disk_new());
    // Besides restoring times and permission bits, the two SECURE flags make the disk writer
    // itself refuse "..' in paths and refuse writing through existing symbolic links.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                  ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                  ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    archive_write_disk_set_standard_lookup(out.get());

    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 65536) !=
        ARCHIVE_OK) {
        *error = errorOf(in.get());
        return false;
    }
    // The trailing '/' makes plain concatenation land inside the target, e.g. target "upd" in /tmp
    // gives "/tmp/upd/", and entry "bin/JOV" becomes "/tmp/upd/bin/JOV".
    const QByteArray root = QFile::encodeName(QDir(target).absolutePath()) + '/';
    int entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            *error = errorOf(in.get());
            return false;
        }
        const QByteArray name = archive_entry_pathname(entry);
        // Entries are placed under the target by their full path, so relative names are
        // checked here: nothing absolute, nothing climbing out.
        const char* linkTarget = archive_entry_hardlink(entry);
        const QByteArray link = linkTarget ? QByteArray(linkTarget) : QByteArray();
        // Whole path components are compared, so "a/../b" is refused while a name like "a..b"
        // passes.
        if (name.startsWith('/') || name.split('/').contains("..") || link.startsWith('/') ||
            link.split('/').contains("..")) {
            *error = QStringLiteral("Unsafe entry in archive: ") + QString::fromUtf8(name);
            return false;
        }
        const QByteArray full = root + name;
        // The rewritten path must be set before archive_write_header, which creates the file at
        // the entry's path.
        archive_entry_set_pathname(entry, full.constData());
        if (!link.isEmpty()) {
            // Hard-link targets name another entry of the same archive, so they get the same root
            // prefix.
            const QByteArray linked = root + link;
            archive_entry_set_hardlink(entry, linked.constData());
        }
        if (archive_write_header(out.get(), entry) != ARCHIVE_OK) {
            *error = errorOf(out.get());
            return false;
        }
        const void* buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            // Each block carries its own offset, which the writer uses to place it; ARCHIVE_EOF
            // here ends only this entry's data.
            const int rb = archive_read_data_block(in.get(), &buffer, &size, &offset);
            if (rb == ARCHIVE_EOF)
                break;
            if (rb != ARCHIVE_OK) {
                *error = errorOf(in.get());
                return false;
            }
            if (archive_write_data_block(out.get(), buffer, size, offset) != ARCHIVE_OK) {
                *error = errorOf(out.get());
                return false;
            }
        }
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
            *error = errorOf(out.get());
            return false;
        }
        ++entries;
    }
    // An archive without entries counts as a failure, so true always means something was unpacked.
    if (entries == 0) {
        *error = QStringLiteral("The archive is empty");
        return false;
    }
    return true;
}

} // namespace jov::archiveunpack
