#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jov {

// A plain INI file read and written exactly: "[Section]" lines and "Name=Value" lines, values
// kept as they stand (no quoting, no splitting at commas, blanks kept). Section and value
// names are matched without regard to case, and keep their order and spelling. Shared files
// ("JOV_ExeUsers.ini", view files, "JOVColors.ini", the versions file) use it.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // Reads the file; a missing file gives an empty document and returns false.
    bool load();
    // Parses text (e.g. a download) instead of a file.
    void parse(const QString& text);
    // Writes to a temporary file beside the target and renames it into place.
    bool save() const;
    QString toText() const;

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;
    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);
    void clear() { m_sections.clear(); }

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    QString m_path;
    std::vector<Section> m_sections;
};

} // namespace jov
