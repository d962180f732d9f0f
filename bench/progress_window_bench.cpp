// How the progress window keeps up, offscreen: the time from opening a
// player's folder to the page shown, the time to paint the page, and how
// long the window's event loop is kept waiting while a large journal is
// read off its thread (the longest gap between the ticks of a 5 ms timer),
// whether the progress bar came, and how soon the reads end once the window
// closes in the middle of one.
//
//   bench_progress_window [MEGABYTES]
//
// The large journal is the tests' fortnight fixture written over and over
// under new game ids, MEGABYTES of it (200 unless given).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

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

}  // namespace

int main(int argc, char* argv[])
{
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
    return 0;
}
