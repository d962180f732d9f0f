// The class table for a view: one row per player, in the order of the
// reckoning's sortRows, sorted again when a header is clicked.
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "progress/progress_model.h"

namespace tivirim::progress::qt {

class ClassTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The player's folder, for opening the row's page.
    static constexpr int folderRole = Qt::UserRole + 1;

    explicit ClassTableModel(QObject* parent = nullptr);

    // New rows, sorted as the table was last sorted.
    void setRows(std::vector<ClassRow> rows);
    // In the order shown.
    const std::vector<ClassRow>& rows() const { return rows_; }
    const ClassRow& row(int index) const { return rows_.at(std::size_t(index)); }
    // The row of a player's folder; -1 for none.
    int rowOf(const std::string& folder) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<ClassRow> rows_;
    int sortColumn_ = 0;
    bool ascending_ = true;
};

// The headers and the cells as the screen shows them, for the table's PDF.
QStringList classHeaders();
QString classCell(const ClassRow& row, int column);

// A trend as a cell shows it, an arrow before the word: «↑ лучше»; and the
// word alone, as a screen reader says it.
QString trendCell(TrendWord word);
QString trendWord(TrendWord word);
// A header's words over lines of a few letters each.
QString headerLines(const QString& header);

}  // namespace tivirim::progress::qt
