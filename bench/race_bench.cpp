// A running race in the real window: the CPU it takes while the shark's
// timer and the seconds timer run, against a bare window running two timers
// of the same intervals; the shark's steps over a minute against the ideal
// 600; and the wake-ups of the event thread while idle after a loss.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/game_window.h"

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Context switches of the event thread: each one is a wake-up.
long wakeUps()
{
    const std::string path = "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/status";
    std::ifstream status(path);
    std::string key;
    long total = 0;
    while (status >> key) {
        long value = 0;
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            status >> value;
            total += value;
        }
    }
    return total;
}

// Runs the event loop, sleeping between events, for the given time; the
// one timer that ends it is the only wake-up of its own.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Use {
    double cpuPercent;
    long wakeUps;
};

Use measure(int ms)
{
    const long w0 = wakeUps();
    const double c0 = cpuSeconds();
    runFor(ms);
    return {100.0 * (cpuSeconds() - c0) / (ms / 1000.0), wakeUps() - w0};
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    chdir(dir.path().toLocal8Bit().constData());
    const int raceMs = argc > 1 ? std::atoi(argv[1]) * 1000 : 60000;
    const int idleMs = 10000;

    // The baseline: a bare window whose two timers of the same intervals
    // each update a label.
    Use bare{};
    Use bareIdle{};
    {
        QWidget window;
        window.setFixedSize(792, 566);
        QLabel seconds(&window), shark(&window);
        shark.move(0, 40);
        QTimer slow, fast;
        slow.setTimerType(Qt::PreciseTimer);
        fast.setTimerType(Qt::PreciseTimer);
        int s = 0, f = 0;
        QObject::connect(&slow, &QTimer::timeout, [&] { seconds.setText(QString::number(++s)); });
        QObject::connect(&fast, &QTimer::timeout, [&] { shark.move(++f % 700, 40); });
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the bare window was not shown\n");
        slow.start(1000);
        fast.start(100);
        bare = measure(raceMs / 3);
        slow.stop();
        fast.stop();
        bareIdle = measure(idleMs);
    }

    tivirim::bench::GameWindow game;
    QTest::keyClick(game.part<QScrollBar>("hsbLavel"), Qt::Key_Home);  // level 1: a long race
    game.click("cmdStart");
    const int tenths = raceMs / 100;
    const double sharkStart = game.form.image("imgakula").left();
    std::printf("running race, level 1, %d s\n", raceMs / 1000);
    std::printf("  shark steps   after   ideal   error\n");
    const long w0 = wakeUps();
    const double c0 = cpuSeconds();
    QElapsedTimer raceClock;
    raceClock.start();
    double firstError = 0, lastError = 0;
    for (int part = 1; part <= 6; ++part) {
        runFor(static_cast<int>(raceMs * part / 6 - raceClock.elapsed()));
        const double steps = sharkStart - game.form.image("imgakula").left();
        const double ideal = raceClock.elapsed() / 100.0;
        const double error = 100.0 * (steps - ideal) / ideal;
        if (part == 1)
            firstError = error;
        lastError = error;
        std::printf("  %11.0f %6.1f s %7.0f %+6.2f %%\n", steps, raceClock.elapsed() / 1000.0, ideal, error);
    }
    const Use racing{100.0 * (cpuSeconds() - c0) / (raceClock.elapsed() / 1000.0), wakeUps() - w0};
    const double steps = sharkStart - game.form.image("imgakula").left();
    std::printf("  steps in the race: %.0f of the ideal %d (%+.2f %%, goal within 1 %%); "
                "drift from the first sixth to the end: %+.2f points\n",
                steps, tenths, 100.0 * (steps - tenths) / tenths, lastError - firstError);
    std::printf("CPU while racing: game %.3f %% of a core, bare window with two timers %.3f %%, "
                "ratio %.2f (goal under 0.5 %%)\n",
                racing.cpuPercent, bare.cpuPercent, racing.cpuPercent / bare.cpuPercent);

    // A wrong answer ends the game.
    game.click(game.logic.state().targetSquare == "a1" ? "cmd88" : "cmdPole11");
    const Use idle = measure(idleMs);
    std::printf("idle after a loss, %d s: game %ld wake-ups, %.3f %% CPU; bare window idle %ld wake-ups; "
                "one of each is the timer that ends the wait (goal: no others); game timers enabled: %d\n",
                idleMs / 1000, idle.wakeUps, idle.cpuPercent, bareIdle.wakeUps,
                game.form.timer("tmrMyTimer").enabled() + game.form.timer("tmrMyTimer2").enabled());
    return 0;
}
