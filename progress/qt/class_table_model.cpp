/*
 * Serves the class table to a Qt view from rows it owns. setRows replaces them all, and data and
 * headerData make the texts when the view asks. Sorting reorders the stored rows themselves, so a
 * row number is good only until the next sort, and a player is known by the folder instead.
 */
#include "progress/qt/class_table_model.h"

#include <QStringList>

#include "progress/qt/display_texts.h"
#include "progress/reading.h"

namespace tivirim::progress::qt {

namespace {

// Column numbers are checked against this and then cast straight to ClassColumn, so a new column
// needs this count raised and a case in both headerText and cellText.
constexpr int columns = 6;

QString headerText(int section)
{
    switch (ClassColumn(section)) {
    case ClassColumn::Name:
        return QStringLiteral("Имя");
    case ClassColumn::Games:
        return QStringLiteral("Игры");
    case ClassColumn::RightAnswers:
        return QStringLiteral("Верные ответы");
    case ClassColumn::MedianFind:
        return QStringLiteral("Время поиска (медиана)");
    case ClassColumn::Weakest:
        return QStringLiteral("Слабые поля");
    case ClassColumn::LastPlayed:
        return QStringLiteral("Последняя игра");
    }
    return {};
}

QString cellText(const ClassRow& row, ClassColumn column)
{
    switch (column) {
    case ClassColumn::Name:
        return QString::fromStdString(row.name);
    case ClassColumn::Games:
        return countText(row.games);
    case ClassColumn::RightAnswers:
        return countText(row.rightAnswers);
    case ClassColumn::MedianFind:
        return secondsText(row.medianFindMs);
    case ClassColumn::Weakest: {
        QStringList squares;
        for (const std::string& square : row.weakestSquares)
            squares << QString::fromStdString(square);
        return squares.isEmpty() ? QStringLiteral("—") : squares.join(QStringLiteral(", "));
    }
    case ClassColumn::LastPlayed:
        return playedText(row.lastPlayed);
    }
    return {};
}

}  // namespace

ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassTableModel::setRows(std::vector<ClassRow> rows)
{
    // The rows may change only between the two reset calls; the view then drops its old indexes
    // and asks for everything anew.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ClassTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns)
        return {};
    const ClassRow& row = rows_[std::size_t(index.row())];
    const auto column = ClassColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::ToolTipRole: {
        const QString report = QString::fromStdString(reportText(row.report));
        // An invalid QVariant tells the view that there is no tip, so rows with nothing to report
        // show none.
        return report.isEmpty() ? QVariant() : QVariant(report);
    }
    case Qt::TextAlignmentRole:
        if (column == ClassColumn::Games || column == ClassColumn::RightAnswers || column == ClassColumn::MedianFind)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The same for each column of the row, so a caller can find the player from whichever cell is
    // current, whatever the sorting.
    case folderRole:
        return QString::fromStdString(row.folder);
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return headerText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ClassTableModel::sort(int column, Qt::SortOrder order)
{
    // Qt views use column -1 for no sorting; the rows then stay in their present order.
    if (column < 0 || column >= columns)
        return;
    // Sent before the persistent indexes are listed, because views and selections may store theirs
    // in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The view's current row and selection follow their players: a row is
    // known by its folder.
    const QModelIndexList before = persistentIndexList();
    // The folders are noted before sorting, while the indexes' row numbers still fit the rows.
    std::vector<std::string> folders;
    for (const QModelIndex& index : before)
        folders.push_back(rows_[std::size_t(index.row())].folder);
    sortRows(rows_, ClassColumn(column), order == Qt::AscendingOrder);
    for (int i = 0; i < before.size(); ++i) {
        int moved = -1;
        for (std::size_t r = 0; r < rows_.size() && moved < 0; ++r)
            if (rows_[r].folder == folders[std::size_t(i)])
                moved = int(r);
        // The column is kept: if a player moves from row 4 to row 1, the index (4, 2) becomes (1,
        // 2). A folder no longer found gives an invalid index, which drops that entry.
        changePersistentIndex(before[i], moved < 0 ? QModelIndex() : index(moved, before[i].column()));
    }
    // Must follow the index changes, since views pick up their moved indexes on this signal.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tivirim::progress::qt
