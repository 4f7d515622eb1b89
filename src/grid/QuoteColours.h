#pragma once

#include "base/Settings.h"
#include "grid/QuoteStyleTable.h"

#include <QString>

#include <vector>

namespace jov {

// The user's grid colours: one setting per style, kept in the user's settings (read at start,
// written at close) and, for all but the undetermined colour, in the shared colour file
// "JOVColors.ini" (section "Settings") that every copy loads at start. The two stores have
// their own defaults for a few keys.
class QuoteColours
{
public:
    static const QString kFileName; // "JOVColors.ini"
    static const QString kSection;  // "Settings"

    struct Entry
    {
        QuoteStyle style;
        Key key;
        const char* swatch;  // "lblDate24"
        const char* caption; // "<= 24 Hrs"; empty for the user-captioned percent swatches
        int fileDefault;     // -1: the style's current colour
        bool inFile;
    };
    static const std::vector<Entry>& entries();
    static const Entry* entry(QuoteStyle style);

    // Writes every colour of the file from the styles, keeping the rest of an existing file.
    static bool saveFile(const QuoteStyleTable& styles, const QString& path);
    // Reads every colour of the file into the styles; a key the file lacks takes the file's
    // default. False (styles unchanged) when the file is missing or unreadable.
    static bool loadFile(QuoteStyleTable& styles, const QString& path);

    // The styles' colours into the user's settings (written when the window closes).
    static void store(const QuoteStyleTable& styles, Settings& settings);
};

} // namespace jov
