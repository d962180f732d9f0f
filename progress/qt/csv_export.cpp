/*
 * Turns class or school rows into CSV text and saves it through one shared routine, which answers
 * false and fills in the reason on failure.
 */
#include "progress/qt/csv_export.h"

#include <QSaveFile>

#include "progress/reading.h"

namespace tivirim::progress::qt {

namespace {

bool saveCsv(const QString& path, const std::string& csv, QString* error)
{
    QSaveFile file(path);
    // The bytes stay in a temporary file until commit, so a failed or short write stops before the
    // old file is replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), qint64(csv.size())) != qint64(csv.size()) ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool saveClassCsv(const QString& path, const std::vector<ClassRow>& rows, QString* error)
{
    return saveCsv(path, classTableCsv(rows), error);
}

bool saveSchoolCsv(const QString& path, const std::vector<SchoolRow>& rows, QString* error)
{
    return saveCsv(path, schoolTableCsv(rows), error);
}

}  // namespace tivirim::progress::qt
