#include "progress/school.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "journal/journal.h"
#include "progress/people.h"
#include "progress/row_order.h"

namespace tivirim::progress {

namespace fs = std::filesystem;

namespace {

std::string inFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

struct SubFolder {
    std::string name;
    std::string path;
};

// The visible sub-folders of a folder, one level down, as a class lists its
// players: a link to a folder is a folder, one that leads back to the
// folder itself or above it is none. By name.
std::vector<SubFolder> subFolders(const std::string& folder)
{
    std::vector<FileId> above;
    std::string up = folder;
    for (int level = 0; level < 256; ++level) {
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0)
            break;
        const FileId id{st.st_dev, st.st_ino};
        if (std::find(above.begin(), above.end(), id) != above.end())
            break;  // the root is its own parent
        above.push_back(id);
        up = inFolder(up, "..");
    }
    std::vector<SubFolder> found;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = it->path().string();
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (std::find(above.begin(), above.end(), FileId{st.st_dev, st.st_ino}) != above.end())
            continue;
        found.push_back({name, path});
    }
    std::sort(found.begin(), found.end(),
              [](const SubFolder& a, const SubFolder& b) { return nameBefore(a.name, b.name); });
    return found;
}

// The bytes of a class's journals, for the progress of the whole school.
std::int64_t journalBytes(const std::string& classFolder)
{
    std::int64_t bytes = 0;
    for (const SubFolder& player : subFolders(classFolder)) {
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

void addReport(ReadReport& school, const ReadReport& klass, const std::string& className)
{
    school.counts.lines += klass.counts.lines;
    school.counts.entries += klass.counts.entries;
    school.counts.skipped += klass.counts.skipped;
    school.counts.tornLastLine = school.counts.tornLastLine || klass.counts.tornLastLine;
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

SchoolRow rowOf(const SubFolder& klass, const ClassResult& result)
{
    SchoolRow row;
    row.name = klass.name;
    row.folder = klass.path;
    row.players = std::int64_t(result.rows.size());
    for (const ClassRow& player : result.rows) {
        row.answers += player.answers;
        row.rightAnswers += player.rightAnswers;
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

std::optional<int> trendRank(const SchoolRow& row)
{
    return read(row) ? trendRank(row.trend.word) : std::nullopt;
}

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

std::optional<int> SchoolRow::rightPercent() const
{
    KindFigures all;
    all.answers = answers;
    all.right = rightAnswers;
    return all.rightPercent();
}

bool isSchoolFolder(const std::string& folder)
{
    if (folderKind(folder) != FolderKind::Class)
        return false;
    int classes = 0;
    for (const SubFolder& sub : subFolders(folder)) {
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
    const std::vector<SubFolder> classes = subFolders(folder);
    if (classes.empty()) {
        school.report.state = FolderState::NoPlayers;
        return school;
    }
    std::int64_t total = 0;
    for (const SubFolder& klass : classes) {
        if (cancel && cancel()) {
            school.report.cancelled = true;
            return school;
        }
        total += journalBytes(klass.path);
    }
    std::int64_t before = 0;
    for (const SubFolder& klass : classes) {
        if (cancel && cancel()) {
            school.report.cancelled = true;
            break;
        }
        ProgressFn within;
        if (progress)
            within = [&](const ReadProgress& p) {
                progress({before + p.bytesRead, std::max(total, before + p.bytesTotal)});
            };
        // One class in memory at a time: its table and its whole page go
        // once its row is taken.
        const ClassResult result = readClass(klass.path, options, within, cancel);
        if (result.report.cancelled) {
            school.report.cancelled = true;
            break;
        }
        school.rows.push_back(rowOf(klass, result));
        addReport(school.report, result.report, klass.name);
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
        if (row.report.state == FolderState::Missing)
            closed.push_back(row.name);
        else if (row.players == 0)
            empty.push_back(row.name);
    }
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
    auto compare = [&](const SchoolRow& a, const SchoolRow& b) -> int {
        switch (column) {
        case SchoolColumn::Name:
            return nameBefore(a.name, b.name) ? -1 : nameBefore(b.name, a.name) ? 1 : 0;
        case SchoolColumn::Players:
            return numbers(a.players, b.players);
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

std::string schoolTableCsv(const std::vector<SchoolRow>& rows)
{
    std::string csv = "\xEF\xBB\xBF";
    auto line = [&csv](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                csv += ',';
            csv += spreadsheetCell(cells[i]);
        }
        csv += "\r\n";
    };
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
