#pragma once
// The alias table as the grid StringGrid1 shows it: a view on the one
// AliasTable, never a copy. Row 0 of the table (the headings) is the grid's
// fixed heading row, shown as the header; rows 1 to 99 are the grid's rows 0
// to 98. Only the guest column is shown; the destination column stays in
// the table.

#include <QAbstractTableModel>

#include "aliasdata/aliastable.h"

namespace corvisel {

class AliasGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The grid's one visible column and its rows, heading row included.
    static constexpr int ColumnWidth = 216;
    static constexpr int RowHeight = 24;

    explicit AliasGridModel(AliasTable &table, QObject *parent = nullptr);
    ~AliasGridModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The table row that a grid row shows, and back.
    static int tableRow(int gridRow) { return gridRow + AliasTable::FirstGuestRow; }
    static int gridRow(int tableRow) { return tableRow - AliasTable::FirstGuestRow; }

private:
    void tableChanged(int col, int row);

    AliasTable &m_table;
};

} // namespace corvisel
