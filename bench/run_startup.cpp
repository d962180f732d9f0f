// Start-up against the bare Qt window, run side by side: each round starts
// both programs once, in turn, and takes the time from the spawn to the
// first paint and the peak resident memory of each.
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

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Run {
    double ms;
    double mib;
};

Run runOnce(const char* program)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const long long start = nowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(2);
    }
    close(out[1]);
    std::string text;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        std::fprintf(stderr, "%s did not reach its first paint\n", program);
        std::exit(2);
    }
    const long long painted = std::atoll(text.c_str());
    return {(painted - start) / 1e6, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ROUNDS GAME BARE\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    runOnce(argv[2]);  // warm the caches for both
    runOnce(argv[3]);
    std::vector<double> gameMs, bareMs, gameMib, bareMib;
    for (int i = 0; i < rounds; ++i) {
        const Run game = runOnce(argv[2]);
        const Run bare = runOnce(argv[3]);
        gameMs.push_back(game.ms);
        bareMs.push_back(bare.ms);
        gameMib.push_back(game.mib);
        bareMib.push_back(bare.mib);
    }
    const double gm = median(gameMs), bm = median(bareMs);
    const double gr = median(gameMib), br = median(bareMib);
    std::printf("start-up to first paint (median of %d rounds)\n", rounds);
    std::printf("  wall time    game %7.1f ms   bare %7.1f ms   ratio %.2f (goal <= 1.15)\n", gm, bm, gm / bm);
    std::printf("  peak memory  game %7.1f MiB  bare %7.1f MiB  ratio %.2f (goal <= 1.15)\n", gr, br, gr / br);
    return 0;
}
