/*
 * Reads a whole OLE2 compound file from memory into a tree of CompoundEntry values, and writes
 * such a tree back to bytes, both through libgsf. Reading checks the signature, opens the
 * container, keeps its class id and copies the bytes of every stream, recursing into storages.
 * Writing rebuilds the same tree in a new in-memory container and returns its bytes. Each failure
 * along the way raises XlsError. find and stream look up top-level streams by name, ignoring case.
 */
#include "xls/CompoundFile.h"

#include "xls/XlsError.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace jov::xls {

namespace {

// Caps the recursion in readChildren on nested storages.
constexpr int kMaxDepth = 16;
// Streams larger than 512 MiB are rejected before their buffer is allocated.
constexpr gsf_off_t kMaxStream = gsf_off_t(512) * 1024 * 1024;

void initGsf()
{
    // call_once runs gsf_init and the handler setup a single time, even when files are opened from
    // several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // Damaged containers make libgsf warn on standard error; the caller gets an error instead.
        for (const char* domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole"})
            g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE),
                [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

// Drops the held GObject reference when the scope ends, including when XlsError is thrown partway
// through.
template <typename T> struct Unref
{
    T* p;
    ~Unref()
    {
        if (p)
            g_object_unref(p);
    }
};

QList<CompoundEntry> readChildren(GsfInfile* dir, int depth)
{
    if (depth > kMaxDepth)
        throw XlsError(QStringLiteral("The workbook's container nests too deeply."));
    QList<CompoundEntry> out;
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        // gsf_infile_child_by_index hands back a new reference, which Unref releases after each
        // loop pass.
        Unref<GsfInput> child{gsf_infile_child_by_index(dir, i)};
        if (!child.p)
            throw XlsError(QStringLiteral("The workbook's container is damaged."));
        CompoundEntry e;
        const char* name = gsf_infile_name_by_index(dir, i);
        e.name = QString::fromUtf8(name ? name : "");
        // A child counts as a storage only when it is an infile reporting a child count; anything
        // else is read as a stream.
        if (GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0) {
            e.storage = true;
            e.children = readChildren(GSF_INFILE(child.p), depth + 1);
        } else {
            const gsf_off_t size = gsf_input_size(child.p);
            if (size < 0 || size > kMaxStream)
                throw XlsError(QStringLiteral("The workbook's container is damaged."));
            // The buffer is sized first and the stream read into it in one call; an empty stream
            // skips the read.
            e.data.resize(qsizetype(size));
            if (size > 0 && !gsf_input_read(child.p, size_t(size), reinterpret_cast<guint8*>(e.data.data())))
                throw XlsError(
                    QStringLiteral("The stream \"%1\" of the workbook cannot be read.").arg(e.name));
        }
        out.append(e);
    }
    return out;
}

void writeChildren(GsfOutfile* dir, const QList<CompoundEntry>& entries)
{
    for (const CompoundEntry& e : entries) {
        Unref<GsfOutput> child{gsf_outfile_new_child(dir, e.name.toUtf8().constData(), e.storage)};
        if (!child.p)
            throw XlsError(QStringLiteral("The workbook's container cannot be written."));
        if (e.storage)
            writeChildren(GSF_OUTFILE(child.p), e.children);
        else if (!e.data.isEmpty() && !gsf_output_write(child.p, size_t(e.data.size()),
                                                        reinterpret_cast<const guint8*>(e.data.constData())))
            throw XlsError(QStringLiteral("The workbook's container cannot be written."));
        // Each child is closed once its content or its own children are written, before its
        // reference is released.
        gsf_output_close(child.p);
    }
}

} // namespace

CompoundFile CompoundFile::read(const QByteArray& fileBytes)
{
    initGsf();
    // The fixed signature is checked first so that other files get a clear message instead of a
    // libgsf error.
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (!fileBytes.startsWith(signature))
        throw XlsError(QStringLiteral("The file is no 97-2003 workbook (it lacks the signature of one)."));
    // FALSE leaves the memory to fileBytes, which outlives input because every stream is copied
    // out before read returns.
    Unref<GsfInput> input{gsf_input_memory_new(reinterpret_cast<const guint8*>(fileBytes.constData()),
                                               gsf_off_t(fileBytes.size()), FALSE)};
    GError* error = nullptr;
    Unref<GsfInfile> ole{gsf_infile_msole_new(input.p, &error)};
    if (!ole.p) {
        // The message is copied before the GError is freed.
        const QString detail = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        throw XlsError(QStringLiteral("The workbook's container is damaged: %1").arg(detail));
    }
    CompoundFile file;
    guint8 clsid[16];
    // classId stays empty when libgsf reports none; write then sets no class id.
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.p), clsid))
        file.classId = QByteArray(reinterpret_cast<const char*>(clsid), 16);
    file.entries = readChildren(ole.p, 0);
    return file;
}

QByteArray CompoundFile::write(const std::function<void()>& written) const
{
    initGsf();
    Unref<GsfOutput> sink{gsf_output_memory_new()};
    {
        Unref<GsfOutfile> ole{gsf_outfile_msole_new(sink.p)};
        if (!ole.p)
            throw XlsError(QStringLiteral("The workbook's container cannot be written."));
        if (classId.size() == 16)
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.p),
                                           reinterpret_cast<const guint8*>(classId.constData()));
        writeChildren(ole.p, entries);
        if (!gsf_output_close(GSF_OUTPUT(ole.p)))
            throw XlsError(QStringLiteral("The workbook's container cannot be written."));
    }
    if (written)
        written();
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
    // Closing the compound file closed the memory sink too; its bytes stay until it is freed.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(sink.p)));
}

const CompoundEntry* CompoundFile::find(const QString& name) const
{
    for (const CompoundEntry& e : entries) {
        if (!e.storage && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

CompoundEntry& CompoundFile::stream(const QString& name)
{
    for (CompoundEntry& e : entries) {
        if (!e.storage && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    // A missing stream is added empty at the front; the returned reference stays valid only until
    // entries is next changed.
    entries.prepend(CompoundEntry{name, false, {}, {}});
    return entries.first();
}

} // namespace jov::xls
