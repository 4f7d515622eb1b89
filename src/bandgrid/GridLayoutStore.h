#pragma once

#include <QString>

class QSettings;

namespace jov {
class IniFile;

class GridColumns;

// Stores a grid's layout (bands: order, visibility, caption; columns: band, row, position,
// width, visibility, sorting, grouping) under a prefix, in an INI file or in the settings,
// with the same keys in both:
//   <prefix>\Bands             Count
//   <prefix>\Bands\<n>         Caption, Position, Visible        (n: the band's number)
//   <prefix>\Columns           Count
//   <prefix>\Columns\<name>    Band, Row, Position, Width, Visible, SortOrder, GroupIndex
// Restoring never adds or removes columns: stored columns the grid lacks are skipped, and
// columns the store lacks keep their layout.
class GridLayoutStore
{
public:
    static void save(const GridColumns& columns, IniFile& ini, const QString& prefix);
    static bool hasBandCollection(const IniFile& ini, const QString& prefix);
    // Returns false and changes nothing when the store holds no band collection.
    static bool restore(GridColumns& columns, const IniFile& ini, const QString& prefix);

    // The settings take the sections as groups ("\" becomes "/") below the given group.
    static void save(const GridColumns& columns, QSettings& settings, const QString& prefix);
    static bool hasBandCollection(QSettings& settings, const QString& prefix);
    static bool restore(GridColumns& columns, QSettings& settings, const QString& prefix);
};

} // namespace jov
