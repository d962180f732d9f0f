// How fast the progress program reads a class, and how much memory it takes:
// class folders of players each with a year of daily play written by the
// journal's own writer (about 48,000 lines each). With a warm cache, it
// times readClass on one thread and on all cores against a floor measured
// in the same run: a minimal splitter over the same files on one thread
// (every field of every line found by memchr, quotes honoured, nothing
// allocated). Then a school of 400 journals on all cores, the heap's peak
// while a fresh run of this program reads it (every allocation counted),
// and an update of a followed class of 25 with nothing changed.
//
//   bench_progress [PLAYERS] [SCHOOL] [FOLDER]   (25 and 400 unless told)
//
// With a FOLDER the classes are written there and kept (for a profiler:
// `bench_progress --peak FOLDER/школа` reads one alone, and
// `bench_progress --time FOLDER/класс [THREADS]` times it against the floor
// with nothing written).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "bench/run_again.h"
#include "bench/year_of_play.h"
#include "progress/reading.h"


// Every allocation of this program counted, for the heap's peak: only in
// a run for the peak (--peak), so that the threads of a timed reading don't
// wait on each other's counts.
namespace {
std::atomic<std::int64_t> heapNow{0};
std::atomic<std::int64_t> heapPeak{0};
bool counting = false;  // set once, before any thread starts
void* counted(void* p)
{
    if (!p)
        throw std::bad_alloc();
    if (!counting)
        return p;
    const std::int64_t now = heapNow.fetch_add(std::int64_t(malloc_usable_size(p))) + std::int64_t(malloc_usable_size(p));
    std::int64_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void uncounted(void* p)
{
    if (!p)
        return;
    if (counting)
        heapNow.fetch_sub(std::int64_t(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t align)
{
    return counted(std::aligned_alloc(std::size_t(align), (size + std::size_t(align) - 1) / std::size_t(align) * std::size_t(align)));
}
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

using namespace tivirim;
using Clock = std::chrono::steady_clock;
using bench::writeYear;

std::int64_t makeClass(const std::string& folder, int players, int days, int rounds)
{
    std::atomic<std::int64_t> lines{0};
    std::atomic<int> next{0};
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        writers.emplace_back([&] {
            for (int p; (p = next++) < players;) {
                const std::string player = folder + "/Ученик " + std::to_string(p + 1);
                std::filesystem::create_directories(player);
                lines += writeYear(player + "/journal.csv", days, rounds, std::uint64_t(p) * 7919 + 1);
            }
        });
    }
    for (auto& w : writers)
        w.join();
    return lines;
}

// The floor: every field of every line found by memchr on ',' and '\n',
// a quoted field to its closing quote, nothing allocated; one thread.
std::int64_t splitFloor(const std::string& folder, std::int64_t& bytes)
{
    static char chunk[64 * 1024 + 4096];
    std::int64_t fields = 0;
    bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const int fd = ::open((entry.path() / journal::fileName).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        std::size_t kept = 0;
        ssize_t n;
        while ((n = ::read(fd, chunk + kept, 64 * 1024)) > 0) {
            bytes += n;
            const char* p = chunk;
            const char* end = chunk + kept + std::size_t(n);
            while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) {
                while (p < nl) {
                    if (*p == '"') {
                        const char* q = static_cast<const char*>(std::memchr(p + 1, '"', std::size_t(nl - p - 1)));
                        p = q ? q + 1 : nl;
                    }
                    const char* c = static_cast<const char*>(std::memchr(p, ',', std::size_t(nl - p)));
                    ++fields;
                    p = c ? c + 1 : nl;
                }
                p = nl + 1;
            }
            kept = std::size_t(end - p);
            std::memmove(chunk, p, kept);
        }
        ::close(fd);
    }
    return fields;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The quickest of a few runs.
template <typename Run>
double best(int runs, const Run& run)
{
    // Other work on the machine only adds time, so the smallest figure is the closest to the run's
    // own cost.
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        fastest = std::min(fastest, seconds(Clock::now() - start));
    }
    return fastest;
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
    // The offset 6 skips the label; atol passes over the blanks and stops at the unit. If no such
    // line is found, hwm stays -1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::atol(line.c_str() + 6);
    return std::to_string(usage.ru_maxrss) + " KiB (getrusage), " + std::to_string(hwm) + " KiB (VmHWM)";
}

// The peak memory of this program run afresh to read a folder (or none).
std::string peakOfFreshRun(const std::string& folder)
{
    std::string text = tivirim::bench::runAgain("--peak", folder).output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.empty() ? "?" : text;
}

}  // namespace

int main(int argc, char** argv)
{
    using tivirim::progress::readClass;
    if (argc == 3 && std::string(argv[1]) == "--peak") {
        counting = true;
        const std::string folder = argv[2];
        std::size_t rows = 0;
        const std::int64_t before = heapNow.load();
        heapPeak = before;
        const auto start = Clock::now();
        if (!folder.empty() && folder != "-")
            rows = readClass(folder).rows.size();
        const double wall = seconds(Clock::now() - start);
        std::printf("heap peak %.2f MiB over %.2f MiB before; %s; %zu rows in %.3f s\n",
                    double(heapPeak.load() - before) / (1 << 20), double(before) / (1 << 20), peaks().c_str(), rows, wall);
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--time") {
        const std::string folder = argv[2];
        const int threads = argc == 4 ? std::atoi(argv[3]) : 0;
        std::int64_t bytes = 0;
        splitFloor(folder, bytes);
        const double floor = best(5, [&] { splitFloor(folder, bytes); });
        std::size_t rows = 0;
        const double read = best(5, [&] { rows = readClass(folder, {}, {}, {}, threads).rows.size(); });
        std::printf("%zu rows, %.1f MB: floor %.3f s, the class on %d threads (0: all cores) %.3f s = %.2f x the floor\n",
                    rows, double(bytes) / 1e6, floor, threads, read, read / floor);
        return 0;
    }
    const int players = argc > 1 ? std::atoi(argv[1]) : 25;
    const int school = argc > 2 ? std::atoi(argv[2]) : 400;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const bool keep = argc > 3;
    std::string work = keep ? std::string(argv[3]) : (std::filesystem::temp_directory_path() / "tivirim-progress-bench-XXXXXX").string();
    if (keep ? (std::filesystem::create_directories(work), false) : !::mkdtemp(work.data()))
        return 1;
    const std::string one = work + "/класс";
    const std::string all = work + "/школа";
    auto start = Clock::now();
    const std::int64_t lines = makeClass(one, players, 365, 1);
    const std::int64_t schoolLines = makeClass(all, school, 365, 1);
    std::printf("written: a class of %d journals, %lld lines; a school of %d journals, %lld lines; in %.1f s\n", players,
                (long long)lines, school, (long long)schoolLines, seconds(Clock::now() - start));

    std::int64_t bytes = 0;
    std::int64_t fields = splitFloor(one, bytes);  // the cache warmed
    tivirim::progress::ClassResult result = readClass(one, {}, {}, {}, 1);
    const double floor = best(5, [&] { fields = splitFloor(one, bytes); });
    const double single = best(5, [&] { result = readClass(one, {}, {}, {}, 1); });
    const std::string csvOne = tivirim::progress::classTableCsv(result.rows);
    const double many = best(5, [&] { result = readClass(one); });
    const bool same = tivirim::progress::classTableCsv(result.rows) == csvOne;
    std::printf("%d journals, %lld lines, %.1f MB, warm, %u cores:\n", players,
                (long long)result.report.counts.lines, double(bytes) / 1e6, cores);
    std::printf("  floor (a minimal splitter, one thread): %.3f s, %lld fields\n", floor, (long long)fields);
    std::printf("  the class on one thread: %.3f s = %.2f x the floor (goal <= 1.5): %s\n", single, single / floor,
                single <= 1.5 * floor ? "met" : "NOT met");
    std::printf("  the class on all cores:  %.3f s = %.2f x the floor (goal <= 0.35): %s; the same table: %s\n", many,
                many / floor, many <= 0.35 * floor ? "met" : "NOT met", same ? "yes" : "NO");

    splitFloor(all, bytes);
    const double schoolTime = best(3, [&] { result = readClass(all); });
    std::printf("a school of %d journals, %lld lines, %.1f MB, warm, all %u cores: %.3f s (goal <= 1 s): %s\n", school,
                (long long)result.report.counts.lines, double(bytes) / 1e6, cores, schoolTime,
                schoolTime <= 1.0 ? "met" : "NOT met");

    // A class of 25 followed while it is shown: an update with nothing
    // changed looks at the names alone and reads no byte.
    {
        tivirim::progress::FolderFollower follower(one, tivirim::progress::FolderFollower::As::Found, {}, {});
        follower.update();
        const std::int64_t before = follower.bytesRead();
        bool changed = false;
        const double idle = best(20, [&] { changed = follower.update() || changed; });
        std::printf("the class followed, an update with nothing changed: %.3f ms, %lld bytes read%s\n", idle * 1e3,
                    (long long)(follower.bytesRead() - before), changed ? " (and it said something changed)" : "");
    }

    const std::string none = peakOfFreshRun("-");
    const std::string peakOne = peakOfFreshRun(one);
    const std::string peakAll = peakOfFreshRun(all);
    std::printf("each a fresh run of this program, all cores:\n  reading nothing: %s\n  %d journals: %s\n"
                "  %d journals: %s (goal: heap peak <= 16 MiB)\n",
                none.c_str(), players, peakOne.c_str(), school, peakAll.c_str());
    std::error_code ignored;
    if (!keep)
        std::filesystem::remove_all(work, ignored);
    return 0;
}
