/*
 * Walks a school folder twice: once to add up the journals' sizes, so that progress has a total,
 * and once to read each class with readClass and fold the result into one row and one shared
 * report. A class's own table is dropped before the next class is read, so later steps have only
 * the rows and the report to work with. Sorting, the CSV and the report text work on those and
 * open no folder. Sorting and the CSV take a class's trend as a value only when its folder was
 * read and has players.
 */
#include "progress/school.h"

#include <algorithm>

#include <sys/stat.h>

#include "journal/journal.h"
#include "progress/people.h"
#include "progress/row_order.h"

namespace tivirim::progress {

namespace {

// The bytes of a class's journals, for the progress of the whole school.
std::int64_t journalBytes(const std::string& classFolder)
{
    // The size comes from stat, which follows links, and a player without a journal adds nothing.
    // It is only a forecast: a journal may grow before it is read, which readSchool allows for.
    std::int64_t bytes = 0;
    for (const SubFolder& player : subFoldersByName(classFolder)) {
        struct stat st {};
        if (::stat(inFolder(player.path, journal::fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            bytes += st.st_size;
    }
    return bytes;
}

// A player named with the class: «Аня (4б)».
std::string inClass(const std::string& player, const std::string& klass)
{
    return displayName(player) + " (" + klass + ")";
}

// The counts are summed and the names are marked with their class, as two classes may each have an
// «Аня». The class's state and its cancelled flag are not carried over: one closed class does not
// make the school closed, and readSchool sets the cancelling itself.
void addReport(ReadReport& school, const ReadReport& klass, const std::string& className)
{
    school.counts += klass.counts;
    school.bytes += klass.bytes;
    school.unwritableFolders += klass.unwritableFolders;
    school.unreadableJournals += klass.unreadableJournals;
    school.repeatedLines += klass.repeatedLines;
    school.futureLines += klass.futureLines;
    for (const std::string& name : klass.notPlayed)
        school.notPlayed.push_back(inClass(name, className));
    for (const std::string& name : klass.unreadable)
        school.unreadable.push_back(inClass(name, className));
}

// Answers are summed over the players, but the trend is taken from the class's whole page, as
// players' trends can't be added up.
SchoolRow rowOf(const SubFolder& klass, const ClassResult& result)
{
    SchoolRow row;
    row.name = klass.name;
    row.folder = klass.path;
    row.players = std::int64_t(result.rows.size());
    for (const ClassRow& player : result.rows) {
        row.answers += player.answers;
        row.rightAnswers += player.rightAnswers;
        // The first player with a time sets it, and after that only a strictly later one replaces
        // it. The instant and its text are copied together, so both come from the same player.
        if (player.lastPlayedUtcMs && (!row.lastPlayedUtcMs || *player.lastPlayedUtcMs > *row.lastPlayedUtcMs)) {
            row.lastPlayedUtcMs = player.lastPlayedUtcMs;
            row.lastPlayed = player.lastPlayed;
        }
    }
    row.trend = result.whole.trend;
    row.report = result.report;
    return row;
}

// A class with figures to tell: its folder read, with players in it.
bool read(const SchoolRow& row)
{
    return row.report.state == FolderState::Read && row.players > 0;
}

// Nothing for a class that was not read or has no players, whatever its trend's word, so that
// sorting puts it last.
std::optional<int> trendRank(const SchoolRow& row)
{
    return read(row) ? trendRank(row.trend.word) : std::nullopt;
}

// At most ten names, then how many were left out: 13 names give ten and " и ещё 3".
std::string classList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < 10; ++i)
        text += (i ? ", " : "") + names[i];
    if (names.size() > 10)
        text += " и ещё " + std::to_string(names.size() - 10);
    return text;
}

}  // namespace

// Goes through KindFigures so that a class's share is rounded by the same rule as the other
// figures.
std::optional<int> SchoolRow::rightPercent() const
{
    KindFigures all;
    all.answers = answers;
    all.right = rightAnswers;
    return all.rightPercent();
}

// The folder itself must pass as a class before its sub-folders are listed. One player's folder
// among them settles the answer as no, however many classes were counted before it.
bool isSchoolFolder(const std::string& folder)
{
    if (folderKind(folder) != FolderKind::Class)
        return false;
    int classes = 0;
    for (const SubFolder& sub : subFoldersByName(folder)) {
        switch (folderKind(sub.path)) {
        case FolderKind::Player:
            return false;
        case FolderKind::Class:
            ++classes;
            break;
        default:
            break;
        }
    }
    return classes > 0;
}

SchoolResult readSchool(const std::string& folder, const ReadOptions& options, const ProgressFn& progress,
                        const CancelFn& cancel)
{
    SchoolResult school;
    switch (folderKind(folder)) {
    case FolderKind::Missing:
        school.report.state = FolderState::Missing;
        return school;
    case FolderKind::NotAFolder:
        school.report.state = FolderState::NotAFolder;
        return school;
    default:
        break;
    }
    const std::vector<SubFolder> classes = subFoldersByName(folder);
    if (classes.empty()) {
        school.report.state = FolderState::NoPlayers;
        return school;
    }
    // The first pass only looks at file sizes, but it asks cancel before each class too, as a
    // large school on a slow disk can take a while.
    std::int64_t total = 0;
    for (const SubFolder& klass : classes) {
        if (cancel && cancel()) {
            school.report.cancelled = true;
            return school;
        }
        total += journalBytes(klass.path);
    }
    // The bytes of the classes already finished, the base for the progress within the current one.
    std::int64_t before = 0;
    for (const SubFolder& klass : classes) {
        if (cancel && cancel()) {
            school.report.cancelled = true;
            break;
        }
        ProgressFn within;
        // Turns a class's progress into the school's. With classes of 300 and 700 bytes, 200 bytes
        // into the second it tells 300 + 200 = 500 of 1000. The total is raised if the journals
        // turn out larger than first measured. Without a progress function, within stays empty.
        if (progress)
            within = [&](const ReadProgress& p) {
                progress({before + p.bytesRead, std::max(total, before + p.bytesTotal)});
            };
        // One class in memory at a time: its table and its whole page go
        // once its row is taken.
        const ClassResult result = readClass(klass.path, options, within, cancel);
        // A class stopped halfway gives no row and adds nothing to the report, so the rows and the
        // sums cover the same whole classes.
        if (result.report.cancelled) {
            school.report.cancelled = true;
            break;
        }
        school.rows.push_back(rowOf(klass, result));
        addReport(school.report, result.report, klass.name);
        // Advances by the bytes the class reported as read, not by the size measured in the first
        // pass.
        before += result.report.bytes;
        if (progress)
            progress({before, std::max(total, before)});
    }
    return school;
}

std::string schoolReportText(const SchoolResult& school)
{
    std::string text = reportText(school.report);
    std::vector<std::string> empty;
    std::vector<std::string> closed;
    for (const SchoolRow& row : school.rows) {
        // Tested before the player count, so that a class that can't be opened is not told as one
        // without players.
        if (row.report.state == FolderState::Missing)
            closed.push_back(row.name);
        else if (row.players == 0)
            empty.push_back(row.name);
    }
    // The line break goes before a line and only when there is text already, so the result doesn't
    // begin with an empty line when reportText had nothing to say.
    const auto say = [&text](const std::string& line) {
        if (!text.empty())
            text += '\n';
        text += line;
    };
    if (!empty.empty())
        say("Классы без папок игроков: " + classList(empty) + ".");
    if (!closed.empty())
        say("Папки классов, которые не открываются: " + classList(closed) + ".");
    return text;
}

void sortSchoolRows(std::vector<SchoolRow>& rows, SchoolColumn column, bool ascending)
{
    auto numbers = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    // sortByColumn calls this only for two rows that both have a value in the column, which is
    // what lets the trend and the last time be dereferenced unchecked. A column added here needs
    // its case in hasValue too.
    auto compare = [&](const SchoolRow& a, const SchoolRow& b) -> int {
        switch (column) {
        case SchoolColumn::Name:
            return nameBefore(a.name, b.name) ? -1 : nameBefore(b.name, a.name) ? 1 : 0;
        case SchoolColumn::Players:
            return numbers(a.players, b.players);
        // Cross-multiplied, so that shares equal as whole percents are still told apart: 3 of 4
        // against 5 of 8 compares 24 with 20. The product of two 64-bit counts fits in 128 bits.
        case SchoolColumn::Share:
            // a.right / a.answers against b.right / b.answers, exactly.
            return numbers(__int128(a.rightAnswers) * b.answers, __int128(b.rightAnswers) * a.answers);
        case SchoolColumn::Trend:
            return numbers(*trendRank(a), *trendRank(b));
        case SchoolColumn::LastPlayed:
            return numbers(*a.lastPlayedUtcMs, *b.lastPlayedUtcMs);
        }
        return 0;
    };
    auto hasValue = [column](const SchoolRow& row) {
        switch (column) {
        case SchoolColumn::Name:
            return true;
        case SchoolColumn::Players:
            // No players is a value, 0, and is sorted as one; only a folder that could not be
            // opened has none.
            return row.report.state != FolderState::Missing;
        case SchoolColumn::Share:
            return row.answers > 0;
        case SchoolColumn::Trend:
            return trendRank(row).has_value();
        case SchoolColumn::LastPlayed:
            return row.lastPlayedUtcMs.has_value();
        }
        return false;
    };
    sortByColumn(rows, hasValue, compare, ascending);
}

// Rows are written in the order given, so a table sorted beforehand keeps its order in the CSV.
std::string schoolTableCsv(const std::vector<SchoolRow>& rows)
{
    std::string csv = spreadsheetStart;
    const auto line = [&csv](const std::vector<std::string>& cells) { csv += spreadsheetLine(cells); };
    line({"Класс", "Игроков", "Верно, %", "Тренд", "Последняя игра"});
    for (const SchoolRow& row : rows) {
        const std::optional<int> percent = row.rightPercent();
        line({row.name, row.report.state == FolderState::Missing ? "" : std::to_string(row.players),
              percent ? std::to_string(*percent) : "", read(row) ? trendText(row.trend.word) : "",
              lastPlayedCell(row.lastPlayed)});
    }
    return csv;
}

}  // namespace tivirim::progress
