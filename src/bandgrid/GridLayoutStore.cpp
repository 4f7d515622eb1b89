/*
 * Saves and restores the band and column layout of GridColumns in either an IniFile or QSettings,
 * under a caller-given prefix. Both backends sit behind a small Store interface, so saveTo and
 * restoreFrom use the same section and key names for each. Saving first clears everything under
 * the prefix, then writes band settings by band index and column settings by column name.
 * Restoring needs the band count key, overwrites a current value only when the stored one is
 * present and readable, and ends with normalise().
 */
#include "bandgrid/GridLayoutStore.h"

#include "bandgrid/GridColumns.h"
#include "base/IniFile.h"

#include <QSettings>

#include <optional>

namespace jov {

namespace {

// The two stores seen through one small interface, so both take the same keys.
class Store
{
public:
    virtual ~Store() = default;
    virtual void clear() = 0;
    virtual void set(const QString& section, const QString& key, const QString& value) = 0;
    virtual std::optional<QString> get(const QString& section, const QString& key) const = 0;
};

class IniStore final : public Store
{
public:
    // Writing and reading go through separate pointers: the read-only entry points pass nullptr as
    // the writer, so only get() may be called on those stores.
    IniStore(IniFile* ini, const IniFile* read, const QString& prefix)
        : m_ini(ini), m_read(read), m_prefix(prefix)
    {
    }

    void clear() override
    {
        // Removes the prefix section itself and every section below it, comparing
        // case-insensitively.
        const QString under = m_prefix + QLatin1Char('\\');
        for (const QString& s : m_ini->sections()) {
            if (s.compare(m_prefix, Qt::CaseInsensitive) == 0 || s.startsWith(under, Qt::CaseInsensitive))
                m_ini->removeSection(s);
        }
    }
    void set(const QString& section, const QString& key, const QString& value) override
    {
        m_ini->setValue(m_prefix + QLatin1Char('\\') + section, key, value);
    }
    std::optional<QString> get(const QString& section, const QString& key) const override
    {
        const QString s = m_prefix + QLatin1Char('\\') + section;
        // The contains() check tells a missing key apart from an empty value.
        if (!m_read->contains(s, key))
            return std::nullopt;
        return m_read->value(s, key);
    }

private:
    IniFile* m_ini;
    const IniFile* m_read;
    QString m_prefix;
};

class SettingsStore final : public Store
{
public:
    SettingsStore(QSettings* settings, const QString& prefix) : m_settings(settings)
    {
        // QSettings nests groups with '/', so backslashes in the prefix and in section names are
        // converted. A key then reads prefix/Columns/name/Width.
        m_prefix = QString(prefix).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    void clear() override { m_settings->remove(m_prefix); }
    void set(const QString& section, const QString& key, const QString& value) override
    {
        m_settings->setValue(path(section, key), value);
    }
    std::optional<QString> get(const QString& section, const QString& key) const override
    {
        const QVariant v = m_settings->value(path(section, key));
        // An invalid QVariant means the key is absent.
        if (!v.isValid())
            return std::nullopt;
        return v.toString();
    }

private:
    QString path(const QString& section, const QString& key) const
    {
        return m_prefix + QLatin1Char('/') + QString(section).replace(QLatin1Char('\\'), QLatin1Char('/')) +
               QLatin1Char('/') + key;
    }

    QSettings* m_settings;
    QString m_prefix;
};

const QString kBands = QStringLiteral("Bands");
const QString kColumns = QStringLiteral("Columns");

// Bands are keyed by index, as in Bands\2, and columns by name, as in Columns\name, so a column's
// settings follow its name.
QString bandSection(int b)
{
    return kBands + QLatin1Char('\\') + QString::number(b);
}

QString columnSection(const QString& name)
{
    return kColumns + QLatin1Char('\\') + name;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void saveTo(const GridColumns& columns, Store& store)
{
    store.clear();
    // The band count doubles as the marker that a saved layout exists.
    store.set(kBands, QStringLiteral("Count"), QString::number(columns.bandCount()));
    for (int b = 0; b < columns.bandCount(); ++b) {
        const GridBand& band = columns.band(b);
        store.set(bandSection(b), QStringLiteral("Caption"), band.caption);
        store.set(bandSection(b), QStringLiteral("Position"), QString::number(band.position));
        store.set(bandSection(b), QStringLiteral("Visible"), flag(band.visible));
    }
    store.set(kColumns, QStringLiteral("Count"), QString::number(columns.columnCount()));
    for (int c = 0; c < columns.columnCount(); ++c) {
        const GridColumn& col = columns.column(c);
        const QString s = columnSection(col.name);
        store.set(s, QStringLiteral("Band"), QString::number(col.place.band));
        store.set(s, QStringLiteral("Row"), QString::number(col.place.row));
        store.set(s, QStringLiteral("Position"), QString::number(col.place.position));
        store.set(s, QStringLiteral("Width"), QString::number(col.width));
        store.set(s, QStringLiteral("Visible"), flag(col.visible));
        // The sort order is stored as its enum integer.
        store.set(s, QStringLiteral("SortOrder"), QString::number(static_cast<int>(col.sortOrder)));
        store.set(s, QStringLiteral("GroupIndex"), QString::number(col.groupIndex));
    }
}

bool hasBands(const Store& store)
{
    return store.get(kBands, QStringLiteral("Count")).has_value();
}

// Reads an integer key into target; a missing or unreadable value leaves target as it is.
void readInt(const Store& store, const QString& section, const QString& key, int& target)
{
    if (const std::optional<QString> v = store.get(section, key)) {
        bool ok = false;
        const int x = v->trimmed().toInt(&ok);
        if (ok)
            target = x;
    }
}

// A stored non-zero integer reads as true. A missing or unparsable value, such as "yes", keeps the
// current setting.
void readBool(const Store& store, const QString& section, const QString& key, bool& target)
{
    int x = target ? 1 : 0;
    readInt(store, section, key, x);
    target = x != 0;
}

bool restoreFrom(GridColumns& columns, const Store& store)
{
    // Restoring iterates the current bands and columns, not the saved counts.
    if (!hasBands(store))
        return false;
    for (int b = 0; b < columns.bandCount(); ++b) {
        GridBand& band = columns.band(b);
        const QString s = bandSection(b);
        if (const std::optional<QString> caption = store.get(s, QStringLiteral("Caption")))
            band.caption = *caption;
        readInt(store, s, QStringLiteral("Position"), band.position);
        readBool(store, s, QStringLiteral("Visible"), band.visible);
    }
    for (int c = 0; c < columns.columnCount(); ++c) {
        GridColumn& col = columns.column(c);
        const QString s = columnSection(col.name);
        // A column with no saved Band key, such as one unknown when the layout was saved, keeps
        // all its current settings.
        if (!store.get(s, QStringLiteral("Band")).has_value())
            continue;
        GridColumnPlace place = col.place;
        readInt(store, s, QStringLiteral("Band"), place.band);
        readInt(store, s, QStringLiteral("Row"), place.row);
        readInt(store, s, QStringLiteral("Position"), place.position);
        // Band, row and position are taken as one unit. If the band is outside -1..bandCount-1 or
        // the row outside 0..15, all three revert; with 3 bands, a stored band 5 keeps the old
        // place.
        if (place.band >= columns.bandCount() || place.band < -1 || place.row < 0 || place.row > 15)
            place = col.place;
        col.place = place;
        int width = col.width;
        readInt(store, s, QStringLiteral("Width"), width);
        // A stored width never goes below the column's minimum.
        col.width = std::max(width, col.minWidth);
        readBool(store, s, QStringLiteral("Visible"), col.visible);
        int sort = static_cast<int>(col.sortOrder);
        readInt(store, s, QStringLiteral("SortOrder"), sort);
        // Sort values outside the enum's range are ignored.
        if (sort >= 0 && sort <= static_cast<int>(GridSortOrder::Descending))
            col.sortOrder = static_cast<GridSortOrder>(sort);
        readInt(store, s, QStringLiteral("GroupIndex"), col.groupIndex);
    }
    // normalise() runs once, after every band and column has been read.
    columns.normalise();
    return true;
}

} // namespace

void GridLayoutStore::save(const GridColumns& columns, IniFile& ini, const QString& prefix)
{
    // The same IniFile serves as both writer and reader.
    IniStore store(&ini, &ini, prefix);
    saveTo(columns, store);
}

bool GridLayoutStore::hasBandCollection(const IniFile& ini, const QString& prefix)
{
    // No writer is given because hasBands() only reads.
    IniStore store(nullptr, &ini, prefix);
    return hasBands(store);
}

bool GridLayoutStore::restore(GridColumns& columns, const IniFile& ini, const QString& prefix)
{
    IniStore store(nullptr, &ini, prefix);
    return restoreFrom(columns, store);
}

void GridLayoutStore::save(const GridColumns& columns, QSettings& settings, const QString& prefix)
{
    SettingsStore store(&settings, prefix);
    saveTo(columns, store);
}

bool GridLayoutStore::hasBandCollection(QSettings& settings, const QString& prefix)
{
    SettingsStore store(&settings, prefix);
    return hasBands(store);
}

bool GridLayoutStore::restore(GridColumns& columns, QSettings& settings, const QString& prefix)
{
    SettingsStore store(&settings, prefix);
    return restoreFrom(columns, store);
}

} // namespace jov
