// Start-up against its floor, run side by side. Each round starts, in turn:
// the game on a first start (no record files), the floor, the game on a
// returning start (the files of the first), the floor again, and the bare
// window with 80 buttons. Each run gives the time from the spawn to the
// window mapped and to its first paint, and its peak resident memory; the
// game's figures are reported as ratios to the floor's of the same round.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The monotonic clock is shared by every process on the machine, so the times a child prints can
// be set against a start taken here.
long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Both times count from just before the spawn, so they include creating the process.
struct Run {
    double mappedMs;
    double paintedMs;
    double mib;
};

// Runs the program with its output on a pipe and expects two clock readings in nanoseconds, mapped
// then painted. A null argument ends the argument list after the program name. Any failure ends
// the whole benchmark with status 2.
Run runOnce(const char* program, const char* argument)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    const long long start = nowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(2);
    }
    // The parent's copy of the write end must be closed before reading: while it is open, read()
    // never sees the end of the pipe and the loop would wait forever.
    close(out[1]);
    std::string text;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child; RUSAGE_CHILDREN would give the largest peak of all
    // children so far.
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    long long mapped = 0, painted = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(text.c_str(), "%lld %lld", &mapped, &painted) != 2) {
        std::fprintf(stderr, "%s did not reach its first paint\n", program);
        std::exit(2);
    }
    // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MiB.
    return {(mapped - start) / 1e6, (painted - start) / 1e6, usage.ru_maxrss / 1024.0};
}

// Takes the nearest value of the sorted copy, without interpolating: of 10 values the median is at
// index 0.5 * 9 + 0.5 = 5, the sixth smallest. v must not be empty.
double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)];
}

struct Series {
    std::vector<double> mapped, painted, mib;
    void add(const Run& r)
    {
        mapped.push_back(r.mappedMs);
        painted.push_back(r.paintedMs);
        mib.push_back(r.mib);
    }
};

// Divides round by round, so a slow spell that weighs on both runs of a round largely cancels out.
// Both series must be in the same round order.
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size(); ++i)
        r.push_back(a[i] / b[i]);
    return r;
}

void printRatio(const char* what, const std::vector<double>& r, double goal)
{
    // The goal is compared with the unrounded median: 1.053 prints as 1.05 and still misses a goal
    // of 1.05.
    const double median = quantile(r, 0.5);
    std::printf("    %-22s %.2f  (quartiles %.2f-%.2f, all %.2f-%.2f)  goal <= %.2f%s\n", what, median,
                quantile(r, 0.25), quantile(r, 0.75), quantile(r, 0), quantile(r, 1), goal,
                median <= goal ? "" : "  MISSED");
}

void printStart(const char* name, const Series& game, const Series& floor)
{
    std::printf("  %s: game %.1f ms mapped, %.1f ms painted, %.1f MiB; floor %.1f ms, %.1f ms, %.1f MiB\n", name,
                quantile(game.mapped, 0.5), quantile(game.painted, 0.5), quantile(game.mib, 0.5),
                quantile(floor.mapped, 0.5), quantile(floor.painted, 0.5), quantile(floor.mib, 0.5));
    // The goals judge the median of the per-round ratios, which can differ from the ratio of the
    // medians printed above.
    printRatio("to the window mapped", ratios(game.mapped, floor.mapped), 1.05);
    printRatio("to the first paint", ratios(game.painted, floor.painted), 1.05);
    printRatio("peak memory", ratios(game.mib, floor.mib), 1.20);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s ROUNDS SCREENSHOT GAME FLOOR BARE\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const char* screenshot = argv[2];
    const char* game = argv[3];
    const char* floor = argv[4];
    const char* bare = argv[5];
    // Works in the working directory, which the children inherit; a file that isn't there is no
    // error.
    auto forget = [] {
        unlink("record.dat");
        unlink("name.dat");
    };
    // Warms the caches for all three.
    runOnce(game, nullptr);
    runOnce(floor, screenshot);
    runOnce(bare, nullptr);
    Series first, returning, floorFirst, floorReturning, bareWindow;
    for (int i = 0; i < rounds; ++i) {
        // The second game run must come before the next forget(), as it is to find the files the
        // first one left.
        forget();
        first.add(runOnce(game, nullptr));
        floorFirst.add(runOnce(floor, screenshot));
        returning.add(runOnce(game, nullptr));
        floorReturning.add(runOnce(floor, screenshot));
        bareWindow.add(runOnce(bare, nullptr));
    }
    std::printf("start-up against the floor (a window painting a screenshot of the game), "
                "medians of %d rounds, game / floor:\n", rounds);
    printStart("first start (no record files)", first, floorFirst);
    printStart("returning start", returning, floorReturning);
    std::printf("  bare window with 80 buttons: %.1f ms mapped, %.1f ms painted, %.1f MiB\n",
                quantile(bareWindow.mapped, 0.5), quantile(bareWindow.painted, 0.5),
                quantile(bareWindow.mib, 0.5));
    return 0;
}
