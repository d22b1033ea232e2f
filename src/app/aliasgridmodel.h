#pragma once
// The alias table as the grid StringGrid1 shows it: a view on the one
// AliasTable, never a copy. Row 0 of the table (the headings) is the grid's
// fixed heading row, shown as the header; rows 1 to 99 are the grid's rows 0
// to 98. Only the guest column is shown; the destination column stays in
// the table.

#include <memory>

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include "aliasdata/aliastable.h"
#include "texts/texts.h"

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
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A guest longer than DisplayLimit shows cut, in the grid and in its
    // editor; an edit that leaves the cut text as it was keeps the guest.

    // The table row that a grid row shows, and back.
    static int tableRow(int gridRow) { return gridRow + AliasTable::FirstGuestRow; }
    static int gridRow(int tableRow) { return tableRow - AliasTable::FirstGuestRow; }
    // What screen readers call a grid row, in the current language.
    static QString rowName(int gridRow);

    // While a save's worker writes the table (reading the files back), the
    // grid shows, and readers read, the table and the language as they were
    // when the save began, and takes no edit; thaw() shows the table as it
    // is again.
    void freeze();
    void thaw();
    // What the grid shows while frozen (empty otherwise): long lines stay
    // mapped while it shows them.
    QList<Text> frozenTexts() const;

signals:
    // The user changed a guest's text in the grid.
    void guestEdited();

private:
    void tableChanged(int col, int row);
    const AliasTable &shown() const { return m_frozen ? *m_frozen : m_table; }

    AliasTable &m_table;
    std::unique_ptr<AliasTable> m_frozen;
    LanguageCode m_frozenLanguage = 3;
};

// The grid's cell editor: no length limit (a cell holds text of any
// length), and a way to commit an editor still open, so that a save or a
// close never misses what was typed.
class AliasGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // Writes an open editor's text into the model and closes the editor.
    void commitOpenEditor();

private:
    mutable QPointer<QWidget> m_editor;
};

} // namespace corvisel
