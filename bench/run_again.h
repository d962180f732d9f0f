// A benchmark run afresh as a program of its own: this program started
// again with a mode and a folder, and what it printed read back.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tivirim::bench {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct RunAgain {
    bool ran = false;         // started, and ended with status 0
    long long startedNs = 0;  // the monotonic time just before it was started
    std::string output;
};

// `this-program mode folder`, waited for to its end.
inline RunAgain runAgain(const std::string& mode, const std::string& folder)
{
    RunAgain run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string modeArgument = mode;
    std::string where = folder;
    char* argv[] = {self.data(), modeArgument.data(), where.data(), nullptr};
    run.startedNs = monotonicNs();
    pid_t pid = -1;
    const int error = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (error != 0) {
        close(out[0]);
        return run;
    }
    char chunk[256];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        run.output.append(chunk, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace tivirim::bench
