#pragma once

#include "db/Dataset.h"

#include <QList>
#include <QString>

namespace jov {

class Connection;

// The quote (or the quotes of one job) a transfer writes to the form: every column of the
// three column lists for the focused quote, or for each of the selected quotes, with the sums
// of their fab and loose sells.
class QuoteHeader
{
public:
    explicit QuoteHeader(Connection& quotes);

    // ids: the selected quotes (held here, never marked in the file); one quote when it holds
    // fewer than two. location: the location's code (a server database holds several).
    // Throws jov::Error.
    void open(qint64 focusedId, const QList<qint64>& ids, const QString& location);
    // Reads the rows again (after the quotes were marked completed) and finds the focused one.
    void reopen();
    void close() { m_ds.close(); }

    Dataset& dataset() { return m_ds; }
    bool several() const { return m_ids.size() > 1; }
    qint64 focusedId() const { return m_focused; }
    const QList<qint64>& ids() const { return m_ids; }
    // The focused quote is there.
    bool found() const { return m_found; }
    // A field of the focused quote; null when it is gone.
    QVariant value(const QString& field) const;

    double fabTotal() const { return m_fab; }
    double looseTotal() const { return m_loose; }
    // "Fab = 1500.00  Loose = 0.00"
    QString totalsText() const;

    // The columns read: the three lists in order, each column once.
    static QStringList columns();

private:
    void load();

    Dataset m_ds;
    qint64 m_focused = 0;
    QList<qint64> m_ids;
    QString m_location;
    double m_fab = 0;
    double m_loose = 0;
    bool m_found = false;
};

} // namespace jov
