#pragma once
// The alias table: 100 rows of two Windows-1252 text cells. Row 0 holds the
// headings; rows 1 to 99 one guest each, column 0 the guest address and
// column 1 its destination address. This is the only copy of the data: the
// main window's grid is a view on it.

#include <array>
#include <functional>

#include "texts/text.h"

namespace corvisel {

class AliasTable
{
public:
    static constexpr int RowCount = 100;
    static constexpr int ColCount = 2;
    static constexpr int FirstGuestRow = 1;
    static constexpr int LastRow = RowCount - 1;
    static constexpr int GuestCol = 0;
    static constexpr int DestinationCol = 1;

    // Cells are addressed column first, as on the grid. Reading outside the
    // table gives an empty text; writing outside it does nothing.
    Text cell(int col, int row) const;
    void setCell(int col, int row, const Text &text);

    Text guest(int row) const { return cell(GuestCol, row); }
    Text destination(int row) const { return cell(DestinationCol, row); }
    void setGuest(int row, const Text &text) { setCell(GuestCol, row, text); }
    void setDestination(int row, const Text &text) { setCell(DestinationCol, row, text); }

    // Empties both cells of rows 1 to 99; row 0 stays.
    void clearGuestRows();

    // The lines of the file past those the rows hold, exactly as they were
    // read (line breaks included): every save writes them back after the
    // rows. Empty when the file had no more lines than rows.
    const Text &hiddenLines() const { return m_hiddenLines; }
    void setHiddenLines(const Text &lines) { m_hiddenLines = lines; }

    // Called after every change: the cell's column and row, or (-1, -1)
    // after a change of many rows at once.
    using Observer = std::function<void(int col, int row)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

private:
    void changed(int col, int row) const;

    std::array<std::array<Text, ColCount>, RowCount> m_cells;
    Text m_hiddenLines;
    Observer m_observer;
};

} // namespace corvisel
