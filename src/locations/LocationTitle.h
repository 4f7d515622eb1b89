#pragma once

#include <QString>
#include <QStringList>

namespace jov {

class Dataset;

// The main window's title and the location pick list.
class LocationTitle
{
public:
    // "Corvanth Fire - " + name + " " + code + "  Region: " + region; the name part only
    // with a name, the region part only with a region, and the code left out when it is
    // part of "ARIBA|ENGN" (the virtual locations).
    static QString title(const QString& name, const QString& code, const QString& region);

    struct PickList
    {
        QStringList items; // "All", then code padded or cut to 4 + " : " + name
        int current = 0;   // the current location's entry; 0 ("All") when it is not listed
    };
    // Over every row of the locations dataset, in its order; the dataset stays where it was.
    static PickList pickList(const Dataset& branches, const QString& currentCode);
    static QString pickEntry(const QString& code, const QString& name);
};

} // namespace jov
