// The class table, or a school's table of classes, saved as CSV, whole or not at all, to the file the user
// named.
#pragma once

#include <vector>

#include <QString>

#include "progress/progress_model.h"
#include "progress/school.h"

namespace tivirim::progress::qt {

// The rows in the order given; false with the reason in error when the file
// could not be written (what was there before stays).
bool saveClassCsv(const QString& path, const std::vector<ClassRow>& rows, QString* error);
// The same for a school's table of classes.
bool saveSchoolCsv(const QString& path, const std::vector<SchoolRow>& rows, QString* error);

}  // namespace tivirim::progress::qt
