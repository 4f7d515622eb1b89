#pragma once

#include "data/ViewFilter.h"

#include <QCommandLineParser>
#include <QString>

namespace jov {

// The options that choose quotes the way the grid's view options do, shared by the commands
// that read a quote file:
//   FILE [--sort-by quote-received|listing-received|listing-completed|quote-completed]
//        [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--recent-last] [--exclude NAME ...]
// Without --from/--to the view's default range applies; without --exclude every quote of the
// range is included; without --recent-last the newest quotes come first.
struct QuoteListOptions
{
    QString file;
    ViewFilter filter;

    // Adds the options and the FILE argument to a command's parser.
    static void addTo(QCommandLineParser& parser);
    // Reads what the parser found; false with a message for the user when an option is bad.
    bool read(const QCommandLineParser& parser, QString* error);

    // The names --sort-by and --exclude accept.
    static QStringList sortByNames();
    static QStringList excludeNames();
};

} // namespace jov
