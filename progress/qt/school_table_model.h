// The table of classes of a school for a view: one row per class, in the
// order of the reckoning's sortSchoolRows, sorted again when a header is
// clicked.
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "progress/school.h"

namespace tivirim::progress::qt {

class SchoolTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The class's folder, for opening its table.
    static constexpr int folderRole = Qt::UserRole + 1;

    explicit SchoolTableModel(QObject* parent = nullptr);

    // New rows, sorted as the table was last sorted.
    void setRows(std::vector<SchoolRow> rows);
    // In the order shown.
    const std::vector<SchoolRow>& rows() const { return rows_; }
    const SchoolRow& row(int index) const { return rows_.at(std::size_t(index)); }
    // The row of a class's folder; -1 for none.
    int rowOf(const std::string& folder) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<SchoolRow> rows_;
    int sortColumn_ = 0;
    bool ascending_ = true;
};

// The headers and the cells as the screen shows them, for the table's PDF.
QStringList schoolHeaders();
QString schoolCell(const SchoolRow& row, int column);

}  // namespace tivirim::progress::qt
