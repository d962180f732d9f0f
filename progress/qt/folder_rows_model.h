// A table for a view whose rows are known by their folders: the rows kept
// in the order of the column last sorted by, and the view's current row and
// selection following their rows through a sort.
#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>

namespace tivirim::progress::qt {

template <typename Row>
class FolderRowsModel : public QAbstractTableModel {
public:
    // The row's folder, for opening it.
    static constexpr int folderRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // New rows, sorted as the table was last sorted.
    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        sortRows(sortColumn_, ascending_);
        endResetModel();
    }
    // In the order shown.
    const std::vector<Row>& rows() const { return rows_; }
    const Row& row(int index) const { return rows_.at(std::size_t(index)); }
    // The row of a folder; -1 for none.
    int rowOf(const std::string& folder) const
    {
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].folder == folder)
                return int(r);
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override
    {
        if (column < 0 || column >= columnCount())
            return;
        sortColumn_ = column;
        ascending_ = order == Qt::AscendingOrder;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<std::string> folders;
        for (const QModelIndex& index : before)
            folders.push_back(rows_[std::size_t(index.row())].folder);
        sortRows(column, ascending_);
        for (int i = 0; i < before.size(); ++i) {
            const int moved = rowOf(folders[std::size_t(i)]);
            changePersistentIndex(before[i], moved < 0 ? QModelIndex() : index(moved, before[i].column()));
        }
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

protected:
    // rows_ in the order of a column.
    virtual void sortRows(int column, bool ascending) = 0;

    std::vector<Row> rows_;

private:
    int sortColumn_ = 0;
    bool ascending_ = true;
};

}  // namespace tivirim::progress::qt
