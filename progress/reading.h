// Reading players' folders and class folders into the progress program's
// pages and table. Runs off the window's thread: it reports how far it has
// come and stops when asked. It only reads; it never writes a journal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progress/progress_model.h"

namespace tivirim::progress {

struct ReadProgress {
    std::int64_t bytesRead = 0;
    std::int64_t bytesTotal = 0;
};
using ProgressFn = std::function<void(const ReadProgress&)>;
using CancelFn = std::function<bool()>;

// What a folder is: a player's when its journal stands at its top (in any
// form: a file, a folder, a link); else a class when it holds a visible
// sub-folder (a name not beginning with a dot), whatever else stands there;
// else a player's when it holds the game's record files (no journal yet).
enum class FolderKind {
    Player,      // holds a journal, or the game's record files and no sub-folder
    Class,       // holds sub-folders and no journal
    Empty,       // neither
    Missing,     // no folder there, or one that can't be opened
    NotAFolder,  // a file, a journal one among them, given for a folder
};
FolderKind folderKind(const std::string& folder);

struct PlayerResult {
    PlayerPage page;
    ReadReport report;
};
PlayerResult readPlayer(const std::string& folder, const std::string& name,
                        const ReadOptions& options = {}, const ProgressFn& progress = {},
                        const CancelFn& cancel = {});

// A class folder's players are its visible sub-folders (one level, never
// further; names beginning with a dot left out; a link to a folder is a
// folder, one back to the class or above it none), each named by its folder
// and each a row: one with no journal yet says NoJournal, one whose journal
// can't be read Unreadable and why.
struct ClassResult {
    std::vector<ClassRow> rows;  // by name (nameBefore)
    ReadReport report;           // NoPlayers when the folder holds no sub-folder
    // The whole class as one page, «Весь класс»: every player's answers on
    // one set of maps.
    PlayerPage whole;
};
// The journals are read on threads (as FolderFollower::setThreads says);
// the result is the same on any number. Progress is then told from one
// thread at a time and cancel asked from each, at every chunk.
ClassResult readClass(const std::string& folder, const ReadOptions& options = {},
                      const ProgressFn& progress = {}, const CancelFn& cancel = {}, int threads = 0);

// A folder read, then followed while it is shown: each update reads only
// the bytes appended to its journals since the last (journals only grow);
// a journal that shrank or was replaced is read anew, and players' folders
// that appear in a class folder are taken in. Not for two threads at once.
class FolderFollower {
public:
    enum class As {
        Found,   // as folderKind finds it: a class, or else a player's
        Player,  // one player's folder
        Class,   // a class folder, whatever stands at its top
    };
    FolderFollower(std::string folder, As as, std::string name, ReadOptions options);
    ~FolderFollower();
    FolderFollower(const FolderFollower&) = delete;
    FolderFollower& operator=(const FolderFollower&) = delete;

    // Reads what is new; the first update reads everything. True when what
    // was read changes what is shown.
    bool update(const ProgressFn& progress = {}, const CancelFn& cancel = {});
    // The threads a class's journals are read on: 0 (as made) for as many
    // as there are cores, where there are bytes enough to be worth it; at
    // most one a journal. Each reads its rows and counts them on its own,
    // and what they count is taken together in the rows' order, so that
    // the pages and the table are the same on any number of threads.
    void setThreads(int threads);
    // For a class read once and never updated, as readClass reads one:
    // each row is finished as soon as its journal is read to its end and
    // only the row is kept, so that memory holds one journal's tallies a
    // thread. klass() is then the same; player() and update() again are
    // not for such a follower.
    void readOnce();
    bool isClass() const;
    // As readPlayer and readClass give them; what was read up to a stop
    // when the last update was asked to stop. Of a class, player() is the
    // whole class's page with the class's report; of a player, klass() has
    // no rows and the player's report.
    PlayerResult player() const;
    ClassResult klass() const;
    // The folders and journals whose notices are worth an update.
    std::vector<std::string> watched() const;
    // Every journal byte read since it was made.
    std::int64_t bytesRead() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The full name of the user who runs the program, or the login where it
// has none.
std::string ownFullName();

// What the window says of a folder read, in Russian: what happened and what
// to do; empty when all was read.
std::string reportText(const ReadReport& report);
// The class table's note on a row: «ещё не играл», or why its journal
// could not be read; empty otherwise.
std::string rowNote(const ClassRow& row);

// Whether name a comes before name b: letters as a Russian list orders
// them, whatever their case (ё just after е, Latin before Cyrillic), then
// byte for byte.
bool nameBefore(const std::string& a, const std::string& b);

// A file's path in a folder.
std::string inFolder(const std::string& folder, const std::string& name);

// A visible sub-folder, as a class lists its players and a school its
// classes.
struct SubFolder {
    std::string name;
    std::string path;
};
// The visible sub-folders of a folder, one level down, by name
// (nameBefore): a link to a folder is a folder, one that leads back to the
// folder itself or above it is none. None when it can't be listed.
std::vector<SubFolder> subFoldersByName(const std::string& folder);

// The class table's columns, in order; the CSV has the same.
enum class ClassColumn {
    Name, Games,
    ClickShare,    // «Нажми на поле»: the share of right answers
    ClickMedian,   // «Нажми на поле»: the median time to find a square
    ColourShare, ColourMedian, TourShare, TourMedian,
    Trend, Weakest, LastPlayed,
    Note,          // «ещё не играл», or why the journal could not be read
};
inline constexpr int classColumnCount = int(ClassColumn::Note) + 1;

// The note on a row: «ещё не играл» for a player's folder with no journal
// yet, «журнал не прочитан: » and a short reason for a journal that could
// not be read; empty otherwise.
std::string rowNote(const ClassRow& row);

// Sorts by a column, keeping the order of rows equal in it; a row with no
// value in the column goes last either way. The trend goes «хуже», «без
// перемен», «лучше»; «мало данных» is no value.
void sortRows(std::vector<ClassRow>& rows, ClassColumn column, bool ascending);

// The class table as CSV (RFC 4180, UTF-8, beginning with a byte order
// mark, so that a spreadsheet takes it as UTF-8): a header row in Russian,
// then the rows as given; a share as a whole percent, a median in ms, the
// trend as its word, an empty cell where there is no value. A cell that
// begins with = + - @, a tab or a CR begins with an apostrophe, so that a
// spreadsheet takes it as text.
std::string classTableCsv(const std::vector<ClassRow>& rows);

// The pieces of the CSV tables. The trend's place in its order (worse,
// the same, better), nothing for «мало данных»; its word alone.
std::optional<int> trendRank(TrendWord word);
const char* trendText(TrendWord word);
// A cell as CSV; one that a spreadsheet would take as a formula (= + - @,
// a tab or a CR first) begins with an apostrophe, so that it is text.
std::string spreadsheetCell(const std::string& text);
// A table's line of such cells, CR LF ended; a table begins with the
// UTF-8 byte-order mark, so that a spreadsheet reads it as UTF-8.
std::string spreadsheetLine(const std::vector<std::string>& cells);
inline constexpr const char* spreadsheetStart = "\xEF\xBB\xBF";
// "2026-12-24T16:45:12.345+03:00" as a spreadsheet reads a date and time:
// "2026-12-24 16:45"; any other text as it is.
std::string lastPlayedCell(const std::string& time);

}  // namespace tivirim::progress
