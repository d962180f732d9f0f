/*
 * Builds the CSV text in memory and writes it through a QSaveFile, which replaces the target on
 * commit.
 */
#include "progress/qt/csv_export.h"

#include <QSaveFile>

#include "progress/reading.h"

namespace tivirim::progress::qt {

bool saveClassCsv(const QString& path, const std::vector<ClassRow>& rows, QString* error)
{
    const std::string csv = classTableCsv(rows);
    QSaveFile file(path);
    // A short write fails too, and without the commit nothing is replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), qint64(csv.size())) != qint64(csv.size()) ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace tivirim::progress::qt
