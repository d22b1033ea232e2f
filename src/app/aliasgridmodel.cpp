#include "app/aliasgridmodel.h"

#include <limits>

#include <QLineEdit>
#include <QSize>

#include "aliasdata/settings.h"
#include "texts/texts.h"

namespace corvisel {

AliasGridModel::AliasGridModel(AliasTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    m_table.setObserver([this](int col, int row) { tableChanged(col, row); });
}

void AliasGridModel::freeze()
{
    m_frozen = std::make_unique<AliasTable>(m_table);
    m_frozen->setObserver({});
    m_frozenLanguage = settings().languageCode;
    // The table's changes are told once, at thaw().
    m_table.setObserver({});
}

void AliasGridModel::thaw()
{
    if (!m_frozen)
        return;
    m_table.setObserver([this](int col, int row) { tableChanged(col, row); });
    m_frozen.reset();
    tableChanged(-1, -1);
}

QList<Text> AliasGridModel::frozenTexts() const
{
    QList<Text> texts;
    if (!m_frozen)
        return texts;
    texts << m_frozen->hiddenLines();
    for (int row = 0; row < AliasTable::RowCount; ++row)
        texts << m_frozen->guest(row) << m_frozen->destination(row);
    return texts;
}

AliasGridModel::~AliasGridModel() { m_table.setObserver({}); }

int AliasGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : AliasTable::RowCount - AliasTable::FirstGuestRow;
}

int AliasGridModel::columnCount(const QModelIndex &parent) const
{
    // ColCount 1: the destination column is kept, not shown.
    return parent.isValid() ? 0 : 1;
}

QVariant AliasGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return elidedUi(shown().guest(tableRow(index.row())));
    if (role == Qt::AccessibleTextRole) {
        // A screen reader reads the row with the guest: "Row 3: 5.1.2.3".
        const LanguageCode language = m_frozen ? m_frozenLanguage : settings().languageCode;
        const QString row = toUi(texts::gridRowName(language, index.row() + 1));
        const QString guest = elidedUi(shown().guest(tableRow(index.row())));
        return guest.isEmpty() ? row : row + QStringLiteral(": ") + guest;
    }
    return QVariant();
}

bool AliasGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || m_frozen)
        return false;
    // Whatever is typed becomes the guest: no filter, no check.
    const int row = tableRow(index.row());
    const Text before = m_table.guest(row);
    const QString typed = value.toString();
    if (before.size() > DisplayLimit && typed == elidedUi(before))
        return true; // a long guest's cut display, left as it was
    const Text after = fromUi(typed);
    if (after == before)
        return true;
    m_table.setGuest(row, after);
    emit guestEdited();
    return true;
}

Qt::ItemFlags AliasGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QVariant AliasGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return toUi(shown().cell(AliasTable::GuestCol, 0));
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    // The heading's size is fixed; answering it here spares the header
    // measuring its text (in bold, which would load one more face).
    if (role == Qt::SizeHintRole)
        return orientation == Qt::Horizontal ? QSize(ColumnWidth, RowHeight) : QSize(0, RowHeight);
    return QVariant();
}

QString AliasGridModel::rowName(int gridRow) { return toUi(texts::gridRowName(settings().languageCode, gridRow + 1)); }

void AliasGridModel::tableChanged(int col, int row)
{
    if (col < 0 || row < 0) {
        // Many rows at once: the shape never changes, so the whole range is
        // announced as changed rather than reset (an open editor survives).
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
        return;
    }
    if (col != AliasTable::GuestCol)
        return; // the destination column is not shown
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return;
    }
    const QModelIndex i = index(gridRow(row), 0);
    emit dataChanged(i, i);
}

QWidget *AliasGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setMaxLength(std::numeric_limits<int>::max());
        // Named like its cell: the heading and the row.
        line->setAccessibleName(index.model()->headerData(0, Qt::Horizontal).toString() + QStringLiteral(", ")
                                + AliasGridModel::rowName(index.row()));
    }
    m_editor = editor;
    return editor;
}

void AliasGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_editor == editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void AliasGridDelegate::commitOpenEditor()
{
    QWidget *editor = m_editor;
    if (!editor)
        return;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace corvisel
