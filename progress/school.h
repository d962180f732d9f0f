// A school: a folder of class folders, read as a table of classes, one
// class at a time (memory of one class, whatever the school's size). Plain
// C++.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "progress/progress_model.h"
#include "progress/reading.h"

namespace tivirim::progress {

// Whether a folder is a school: no journal at its top, and among its
// visible sub-folders (as a class lists its players: one level, links to
// folders followed, names beginning with a dot left out) at least one class
// folder and no player's folder. A sub-folder that is empty or can't be
// opened counts neither way: a class made before its children played, or
// one closed to the reader.
bool isSchoolFolder(const std::string& folder);

// One class of a school.
struct SchoolRow {
    std::string name;    // the class folder's name, as it is
    std::string folder;  // the class folder
    std::int64_t players = 0;  // the rows of its class table
    // The answers and the right answers of all its players together.
    std::int64_t answers = 0;
    std::int64_t rightAnswers = 0;
    Trend trend;         // the trend of the class as a whole («Весь класс»)
    std::string lastPlayed;                       // the latest time, as written
    std::optional<std::int64_t> lastPlayedUtcMs;  // the same as an instant
    ReadReport report;   // the class's: NoPlayers, Missing, or Read
    // The share as a whole percent that rounds no miss away; nothing
    // without answers.
    std::optional<int> rightPercent() const;
};

struct SchoolResult {
    std::vector<SchoolRow> rows;  // by name (nameBefore)
    // Every class's report together: lines skipped or set aside, journals
    // not read, players who have not played («Аня (4б)»), bytes read;
    // NoPlayers for a folder with no class folder, Missing for one that
    // can't be opened; cancelled when reading stopped when asked.
    ReadReport report;
};

// Reads the classes one after the other with readClass. progress counts
// the bytes of the whole school; cancel stops it between and within
// classes, keeping the classes read whole.
SchoolResult readSchool(const std::string& folder, const ReadOptions& options = {},
                        const ProgressFn& progress = {}, const CancelFn& cancel = {});

// What the window says of a school read, in Russian; empty when all was
// read.
std::string schoolReportText(const SchoolResult& school);

// The table of classes' columns, in order; the CSV has the same.
enum class SchoolColumn { Name, Players, Share, Trend, LastPlayed };
inline constexpr int schoolColumnCount = int(SchoolColumn::LastPlayed) + 1;

// Sorts by a column, keeping the order of rows equal in it; a row with no
// value in it goes last either way. The trend goes «хуже», «без перемен»,
// «лучше»; «мало данных» is no value.
void sortSchoolRows(std::vector<SchoolRow>& rows, SchoolColumn column, bool ascending);

// The table of classes as CSV, as the class table's: UTF-8 beginning with a
// byte order mark, a header row in Russian, the share as a whole percent,
// the trend as its word, an empty cell where there is no value, a cell
// that a spreadsheet would take as a formula begun with an apostrophe.
std::string schoolTableCsv(const std::vector<SchoolRow>& rows);

}  // namespace tivirim::progress
