// How fast the progress program reads a class, and how much memory it takes:
// a class folder of 30 players, each with a year of daily play written by
// the journal's own writer (about 40,000 lines each, 1.2 M in all). Times
// readClass with a warm cache against reading the same bytes with no
// parsing, and the peak memory of reading the class against reading a
// class with four times the lines over the same days; and an update of a
// followed class of 25 with nothing changed (its time, and the bytes it
// read, which must be none).
//
//   bench_progress [PLAYERS] [DAYS]
//
// The peaks are those of fresh runs of this program, each reading one class.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "progress/reading.h"

extern char** environ;

namespace {

using namespace tivirim;
using Clock = std::chrono::steady_clock;

std::string squareName(std::mt19937_64& rng)
{
    return squareTable()[rng() % 64].normalName;
}

struct Writer {
    std::ofstream out;
    std::string buffer;
    std::int64_t lines = 0;
    void line(const journal::Entry& e)
    {
        buffer += journal::formatLine(e);
        ++lines;
        if (buffer.size() > (1 << 20)) {
            out << buffer;
            buffer.clear();
        }
    }
    ~Writer() { out << buffer; }
};

// A year of play from 1 January 2026, gamesPerDay rounds a day: each round
// three games of «Нажми на поле», two of «Белое-Чёрное» and a tour.
std::int64_t writeYear(const std::string& path, int days, int rounds, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    Writer w{std::ofstream(path, std::ios::binary), {}, 0};
    w.out << journal::headerLine();
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 1;
    int day = 1;
    for (int d = 0; d < days; ++d) {
        int second = 0;
        int minute = 0;
        int hour = 15;
        auto now = [&] {
            second += 1 + int(rng() % 5);
            minute += second / 60;
            second %= 60;
            hour += minute / 60;
            minute %= 60;
            return journal::formatTime(2026, month, day, std::min(hour, 23), minute, second, int(rng() % 1000), 180);
        };
        for (int r = 0; r < rounds; ++r) {
            for (int g = 0; g < 6; ++g) {
                journal::Entry e;
                char id[17];
                std::snprintf(id, sizeof id, "%016llx", (unsigned long long)rng());
                e.gameId = id;
                e.game = g < 3 ? journal::Game::Click : g < 5 ? journal::Game::Colour : journal::Game::Tour;
                e.level = 1 + int(rng() % 10);
                e.distance = e.game == journal::Game::Tour ? 64 : 20;
                e.turned = e.game == journal::Game::Click && rng() % 3 == 0;
                e.labels = rng() % 2;
                const int answers = e.game == journal::Game::Click ? 20 : e.game == journal::Game::Colour ? 10 : 24;
                const Square* knight = &squareTable()[rng() % 64];
                for (int a = 0; a < answers; ++a) {
                    e.time = now();
                    e.right = rng() % 100 < 85;
                    e.ms = 400 + std::int64_t(rng() % 6000);
                    if (e.game == journal::Game::Tour) {
                        static const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
                        const Square* next = nullptr;
                        const std::uint64_t first = rng();
                        for (std::uint64_t k = 0; k < 8 && !next; ++k) {
                            const int* j = jumps[(first + k) % 8];
                            const int c = knight->column + j[0], row = knight->row + j[1];
                            if (c >= 1 && c <= 8 && row >= 1 && row <= 8)
                                next = &squareAt(c, row);
                        }
                        e.target = knight->normalName;
                        e.answer = e.answerSquare = e.right ? next->normalName : squareName(rng);
                        if (e.right)
                            knight = next;
                    } else if (e.game == journal::Game::Colour) {
                        e.target = squareName(rng);
                        e.answer = rng() % 2 ? journal::lightAnswer : journal::darkAnswer;
                        e.answerSquare.clear();
                    } else {
                        e.target = squareName(rng);
                        e.answer = e.right ? e.target : squareName(rng);
                        e.answerSquare = e.answer;
                    }
                    w.line(e);
                }
                journal::Entry end = e;
                end.event = journal::Event::End;
                end.time = now();
                end.target = end.answer = end.answerSquare = "";
                end.end = journal::End::Wrong;
                end.score = double(rng() % 200);
                end.path = int(rng() % 40);
                w.line(end);
            }
        }
        if (++day > monthDays[month - 1]) {
            day = 1;
            month = month % 12 + 1;
        }
    }
    return w.lines + 1;
}

std::int64_t makeClass(const std::string& folder, int players, int days, int rounds)
{
    std::int64_t lines = 0;
    for (int p = 0; p < players; ++p) {
        const std::string player = folder + "/Ученик " + std::to_string(p + 1);
        std::filesystem::create_directories(player);
        lines += writeYear(player + "/journal.csv", days, rounds, std::uint64_t(p) * 7919 + 1);
    }
    return lines;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The quickest of a few runs.
template <typename Run>
double best(int runs, const Run& run)
{
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        fastest = std::min(fastest, seconds(Clock::now() - start));
    }
    return fastest;
}

std::int64_t plainRead(const std::string& folder)
{
    std::int64_t bytes = 0;
    std::vector<char> chunk(64 * 1024);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const int fd = ::open((entry.path() / journal::fileName).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ssize_t n;
        while ((n = ::read(fd, chunk.data(), chunk.size())) > 0)
            bytes += n;
        ::close(fd);
    }
    return bytes;
}

// getrusage's peak, which Linux keeps across execve (so it can't go below
// the spawning program's size), and the peak of this program's own memory
// since it started (VmHWM).
std::string peaks()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    long hwm = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::atol(line.c_str() + 6);
    return std::to_string(usage.ru_maxrss) + " KiB (getrusage), " + std::to_string(hwm) + " KiB (VmHWM)";
}

// The peak memory of this program run afresh to read a folder (or none).
std::string peakOfFreshRun(const std::string& folder)
{
    int out[2];
    if (pipe(out) != 0)
        return "?";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string mode = "--peak";
    std::string where = folder;
    char* argv[] = {self.data(), mode.data(), where.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (error != 0) {
        close(out[0]);
        return "?";
    }
    std::string text;
    char chunk[256];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--peak") {
        const std::string folder = argv[2];
        std::size_t rows = 0;
        if (!folder.empty() && folder != "-")
            rows = tivirim::progress::readClass(folder).rows.size();
        std::printf("%s, %zu rows\n", peaks().c_str(), rows);
        return 0;
    }
    const int players = argc > 1 ? std::atoi(argv[1]) : 30;
    const int days = argc > 2 ? std::atoi(argv[2]) : 365;
    std::string work = (std::filesystem::temp_directory_path() / "tivirim-progress-bench-XXXXXX").string();
    if (!::mkdtemp(work.data()))
        return 1;
    const std::string one = work + "/класс";
    const std::string four = work + "/класс-4";
    auto start = Clock::now();
    const std::int64_t lines = makeClass(one, players, days, 1);
    const std::int64_t fourLines = makeClass(four, players, days, 4);
    std::printf("written: %d players, %d days: %lld lines (%lld a player), and 4x: %lld lines, in %.1f s\n",
                players, days, (long long)lines, (long long)(lines / players), (long long)fourLines,
                seconds(Clock::now() - start));

    std::int64_t bytes = plainRead(one);  // the cache warmed
    tivirim::progress::ClassResult result = tivirim::progress::readClass(one);
    const double table = best(5, [&] { result = tivirim::progress::readClass(one); });
    const double plain = best(5, [&] { bytes = plainRead(one); });
    std::printf("class table, warm: %.3f s for %lld lines, %.1f MB (%.0f ns a line); %zu rows\n", table,
                (long long)result.report.counts.lines, double(bytes) / 1e6,
                table * 1e9 / double(result.report.counts.lines), result.rows.size());
    std::printf("plain read() in 64 KiB chunks: %.3f s; the table takes %.1f times as long\n", plain,
                table / plain);
    std::printf("goal: the class table within 1 s warm: %s\n", table <= 1.0 ? "met" : "NOT met");

    // A class of 25 followed while it is shown: an update with nothing
    // changed looks at the names alone and reads no byte.
    {
        const std::string followed = work + "/класс-25";
        makeClass(followed, 25, std::min(days, 60), 1);
        tivirim::progress::FolderFollower follower(followed, tivirim::progress::FolderFollower::As::Found, {}, {});
        follower.update();
        const std::int64_t before = follower.bytesRead();
        bool changed = false;
        const double idle = best(20, [&] { changed = follower.update() || changed; });
        std::printf("a 25-journal class followed, an update with nothing changed: %.3f ms, %lld bytes read%s\n",
                    idle * 1e3, (long long)(follower.bytesRead() - before),
                    changed ? " (and it said something changed)" : "");
    }

    plainRead(four);
    const std::string none = peakOfFreshRun("-");
    const std::string peakOne = peakOfFreshRun(one);
    const std::string peakFour = peakOfFreshRun(four);
    std::printf("peak RSS, each a fresh run of this program:\n  reading nothing: %s\n"
                "  %d players: %s\n  %d players, 4x the lines: %s\n",
                none.c_str(), players, peakOne.c_str(), players, peakFour.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return 0;
}
