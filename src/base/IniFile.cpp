/*
 * Reads, edits and writes an INI document held in memory as an ordered list of sections, each an
 * ordered list of key/value entries. load() and parse() fill that list, the lookups and setters
 * find sections through find() without regard to case, and toText() and save() write the list back
 * in order. Pointers that find() returns point into m_sections, so they stay usable only until a
 * section is added or removed.
 */
#include "base/IniFile.h"

#include "base/FileAccess.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace jov {

bool IniFile::load()
{
    // Cleared before the open, so a failed load leaves an empty document rather than the previous
    // contents.
    m_sections.clear();
    QFile f(m_path);
    // A read that FileAccess::failing flags is treated the same as a file that cannot be opened.
    if (FileAccess::failing(FileAccess::Op::Read, m_path) || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // The whole file is decoded as UTF-8 at once; parse() clears the sections again, which changes
    // nothing here.
    parse(QString::fromUtf8(bytes));
    return true;
}

void IniFile::parse(const QString& text)
{
    m_sections.clear();
    Section* current = nullptr;
    // Editors on Windows often start a UTF-8 file with a byte-order mark; left in place it
    // would hide the first section.
    const QStringList lines = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with ';' are skipped; a ';' later in a line stays part of
        // the value.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            // A repeated header in any letter case continues the earlier section, so "[Mail]"
            // after "[mail]" adds to one section that keeps the first spelling.
            current = find(name);
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' and lines before the first header are dropped.
        if (eq < 0 || !current)
            continue;
        // Only the key is trimmed: "Host = abc " gives key "Host" and value " abc ", with its
        // blanks kept.
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        bool replaced = false;
        for (Entry& e : current->entries) {
            // A repeated key overwrites the earlier value but keeps the earlier key's spelling and
            // position.
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section& s : m_sections) {
        // Written in list order with CR LF line ends and a blank line after each section, which
        // parse() reads back to the same sections and entries.
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool IniFile::save() const
{
    // QSaveFile writes to a temporary file, and the target is replaced only when commit()
    // succeeds, so a failed write leaves the old file in place.
    QSaveFile f(m_path);
    if (FileAccess::failing(FileAccess::Op::Write, m_path) || !f.open(QIODevice::WriteOnly))
        return false;
    f.write(toText().toUtf8());
    // The save's result is commit()'s result, which is also false when an earlier write failed.
    return f.commit();
}

IniFile::Section* IniFile::find(const QString& section)
{
    // Returns the first section whose name matches in any letter case; the const overload below
    // does the same.
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    // An unknown section gives an empty list.
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out << e.key;
    return out;
}

bool IniFile::hasSection(const QString& section) const
{
    return find(section) != nullptr;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // A missing section is appended at the end, with the spelling given here.
    Section* s = find(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    // An existing key keeps its place and spelling and only its value changes; a new key goes
    // last.
    for (Entry& e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    s->entries.push_back({key, value});
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    // Removes every entry matching the key in any letter case; an unknown section does nothing.
    if (Section* s = find(section))
        std::erase_if(s->entries,
                      [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void IniFile::removeSection(const QString& section)
{
    std::erase_if(m_sections,
                  [&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

} // namespace jov
