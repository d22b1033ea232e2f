/*
 * Keeps cell access behind one bounds check and tells the observer only once the new text is
 * stored, even when it equals the old.
 */
#include "aliasdata/aliastable.h"

namespace corvisel {

namespace {
inline bool inside(int col, int row)
{
    return col >= 0 && col < AliasTable::ColCount && row >= 0 && row < AliasTable::RowCount;
}
} // namespace

Text AliasTable::cell(int col, int row) const { return inside(col, row) ? m_cells[row][col] : Text(); }

void AliasTable::setCell(int col, int row, const Text &text)
{
    if (!inside(col, row))
        return;
    m_cells[row][col] = text;
    changed(col, row);
}

void AliasTable::clearGuestRows()
{
    for (int row = FirstGuestRow; row < RowCount; ++row)
        for (Text &cell : m_cells[row])
            cell.clear();
    // One call stands for all 198 cells; (-1, -1) names none of them.
    changed(-1, -1);
}

void AliasTable::changed(int col, int row) const
{
    if (m_observer)
        m_observer(col, row);
}

} // namespace corvisel
