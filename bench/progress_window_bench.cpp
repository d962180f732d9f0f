// How the progress window keeps up, offscreen: the time from opening a
// player's folder to the page shown, the time to paint the page, and how
// long the window's event loop is kept waiting while a large journal is
// read off its thread (the longest gap between the ticks of a 5 ms timer),
// whether the progress bar came, and how soon the reads end once the window
// closes in the middle of one. Then a school: the program started afresh
// with a school's folder, from its spawn to the table of classes shown and
// painted, against its floor in the same run: the program started with no
// folder, to its window shown and painted.
//
//   bench_progress_window [MEGABYTES [CLASSES CHILDREN DAYS [ROUNDS]]]
//
// The large journal is the tests' fortnight fixture written over and over
// under new game ids, MEGABYTES of it (200 unless given). The school is
// CLASSES classes of CHILDREN children (16 and 25 unless given), each with
// DAYS days of daily play (365 unless given) written as bench_progress
// writes them; ROUNDS (5 unless given) starts of each, with a warm cache.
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
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "bench/run_again.h"
#include "bench/year_of_play.h"
#include "progress/qt/folder_reading.h"
#include "progress/qt/progress_window.h"


using tivirim::progress::qt::FolderReading;
using tivirim::progress::qt::ProgressWindow;

namespace {

const QString fortnight = QStringLiteral(FIXTURES "/player/Маша");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until the window has read what it opened.
void untilRead(ProgressWindow& window)
{
    while (window.reading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool writeLarge(const QString& path, qint64 bytes)
{
    QFile source(fortnight + QStringLiteral("/journal.csv"));
    QFile out(path);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QList<QByteArray> lines = source.readAll().split('\n');
    out.write(lines.front() + '\n');
    for (int round = 0; out.size() < bytes; ++round) {
        QByteArray chunk;
        const QByteArray id = QByteArray::number(round).rightJustified(6, '0');
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (lines[i].size() > 8)
                chunk += id + lines[i].mid(6) + '\n';
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

struct Gaps {
    double longest = 0;
    double p99 = 0;
};

// The gaps between the ticks of a 5 ms timer while the window reads.
Gaps gapsWhileReading(ProgressWindow& window, bool* barShown)
{
    std::vector<double> gaps;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(double(now - last) / 1e6);
        last = now;
        if (window.findChild<QProgressBar*>(QStringLiteral("progress"))->isVisible())
            *barShown = true;
    });
    tick.start(5);
    untilRead(window);
    tick.stop();
    if (gaps.empty())
        return {};
    std::sort(gaps.begin(), gaps.end());
    return {gaps.back(), gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)]};
}

// A school's journals, as bench_progress writes a class's.
namespace school {

using namespace tivirim;

std::int64_t makeSchool(const std::string& folder, int classes, int children, int days)
{
    std::int64_t lines = 0;
    for (int c = 0; c < classes; ++c)
        for (int p = 0; p < children; ++p) {
            const std::string player =
                folder + "/" + std::to_string(c / 2 + 1) + (c % 2 ? "б" : "а") + "/Ученик " + std::to_string(p + 1);
            std::filesystem::create_directories(player);
            lines += bench::writeYear(player + "/journal.csv", days, 1, std::uint64_t(c * children + p) * 7919 + 1, false);
        }
    return lines;
}

std::int64_t warm(const std::string& folder)
{
    std::int64_t bytes = 0;
    std::vector<char> chunk(1 << 16);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, chunk.data(), chunk.size())) > 0)
            bytes += n;
        if (fd >= 0)
            ::close(fd);
    }
    return bytes;
}

// This program run afresh as the window alone: the time from its spawn to
// the monotonic time it prints, in ms; a negative number when it failed.
double startOnce(const std::string& folder)
{
    const tivirim::bench::RunAgain run = tivirim::bench::runAgain("--window", folder);
    long long shown = 0;
    if (!run.ran || std::sscanf(run.output.c_str(), "%lld", &shown) != 1)
        return -1;
    return double(shown - run.startedNs) / 1e6;
}

// The window as the program starts it: with a school, until its table of
// classes is shown; with none ("-"), until the window is shown. Then one
// paint, the time printed, and the end.
int windowAlone(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const bool none = folder == QStringLiteral("-");
    int status = 0;
    {
        ProgressWindow window;
        window.show();
        if (!none)
            window.openFolder(folder);
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            const bool shown = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
            if (!shown || (!none && window.showing() != ProgressWindow::Showing::SchoolTable))
                return;
            look.stop();
            window.repaint();
            std::printf("%lld\n", tivirim::bench::monotonicNs());
            std::fflush(stdout);
            QApplication::quit();
        });
        look.start(1);
        QTimer::singleShot(120000, [&] {
            status = 1;
            QApplication::quit();
        });
        QApplication::exec();
    }
    FolderReading::waitForAll(2000);
    return status;
}

}  // namespace school

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--window")
        return school::windowAlone(argc, argv);
    QApplication application(argc, argv);
    const qint64 megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 200;
    QTemporaryDir temp;
    const QString large = temp.filePath(QStringLiteral("Пётр"));
    if (!temp.isValid() || !QDir().mkpath(large) ||
        !writeLarge(large + QStringLiteral("/journal.csv"), megabytes * 1024 * 1024)) {
        std::fprintf(stderr, "cannot write the large journal\n");
        return 1;
    }

    ProgressWindow window;
    window.resize(1000, 860);
    window.show();

    std::vector<double> shown;
    std::vector<double> painted;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.openFolder(fortnight);
        untilRead(window);
        QApplication::processEvents();
        shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const QPixmap page = window.findChild<QWidget*>(QStringLiteral("page"))->grab();
        painted.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("fortnight page: opened and shown in %.1f ms, painted whole in %.1f ms (medians of 7)\n",
                median(shown), median(painted));

    QElapsedTimer clock;
    clock.start();
    window.openFolder(large);
    bool barShown = false;
    const Gaps gaps = gapsWhileReading(window, &barShown);
    std::printf("%lld MB journal: read and shown in %.0f ms; the event loop waited at most %.1f ms "
                "(99th percentile %.1f ms); progress bar %s\n",
                megabytes, double(clock.nsecsElapsed()) / 1e6, gaps.longest, gaps.p99,
                barShown ? "shown" : "not shown");

    window.openFolder(large);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    clock.restart();
    window.close();
    const bool ended = FolderReading::waitForAll(10000);
    std::printf("closed 300 ms into that read: the reads %s in %.1f ms\n", ended ? "ended" : "had not ended",
                double(clock.nsecsElapsed()) / 1e6);

    const int classes = argc > 2 ? std::atoi(argv[2]) : 16;
    const int children = argc > 3 ? std::atoi(argv[3]) : 25;
    const int days = argc > 4 ? std::atoi(argv[4]) : 365;
    const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 5;
    const std::string folder = QFile::encodeName(temp.filePath(QStringLiteral("школа"))).toStdString();
    const auto began = std::chrono::steady_clock::now();
    const std::int64_t lines = school::makeSchool(folder, classes, children, days);
    const std::int64_t bytes = school::warm(folder);
    std::printf("school: %d classes of %d children, %d days each: %lld lines, %.0f MB, written in %.1f s\n", classes,
                children, days, (long long)lines, double(bytes) / 1e6,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    school::startOnce("-");  // the program's own files warmed
    std::vector<double> floor;
    std::vector<double> table;
    for (int round = 0; round < rounds; ++round) {
        floor.push_back(school::startOnce("-"));
        table.push_back(school::startOnce(folder));
        if (floor.back() < 0 || table.back() < 0) {
            std::fprintf(stderr, "the window did not reach its table\n");
            return 1;
        }
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < floor.size(); ++i)
        ratios.push_back(table[i] / floor[i]);
    const double schoolMs = median(table);
    std::printf("from launch to the school's table shown: %.0f ms (median of %d; all %.0f-%.0f ms); the floor, "
                "the window with no folder: %.0f ms; %.1f times the floor; goal <= 1500 ms: %s\n",
                schoolMs, rounds, *std::min_element(table.begin(), table.end()),
                *std::max_element(table.begin(), table.end()), median(floor), median(ratios),
                schoolMs <= 1500 ? "met" : "NOT met");
    return 0;
}
