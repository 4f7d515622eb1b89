/*
 * Wraps the dataset's row source and keeps the quote IDs from the last reload, so the grid can map
 * rows and IDs even after the dataset has been refilled beneath it.
 */
#include "grid/QuoteViewSource.h"

namespace jov {

QuoteViewSource::QuoteViewSource(const Dataset* dataset) : m_base(dataset)
{
    reloaded();
}

void QuoteViewSource::reloaded()
{
    m_base.reloaded();
    const int rows = m_base.rowCount();
    // The ID of each row and the row of each ID are rebuilt together, so the two lookups always
    // describe the same rows.
    m_keys.resize(rows);
    m_rowOfKey.clear();
    m_rowOfKey.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        m_keys[r] = m_base.rowKey(r);
        m_rowOfKey.insert(m_keys[r], r);
    }
}

qint64 QuoteViewSource::rowKey(int row) const
{
    return row >= 0 && row < static_cast<int>(m_keys.size()) ? m_keys[row] : -1;
}

int QuoteViewSource::rowOfKey(qint64 key) const
{
    // An ID that is not among the snapshot rows gives -1.
    return m_rowOfKey.value(key, -1);
}

} // namespace jov
