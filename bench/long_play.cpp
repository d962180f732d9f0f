// A long day of play on the real window, offscreen, through the window's own
// event path: mouse clicks on its buttons, keys on its scroll bars, timer
// events to its timers, every dialog answered as soon as it shows.
//
// First 10,000 games, in batches of 100 each in a new window with the record
// files reset, so that new records and their name boxes keep coming: wins
// and losses of all three games in turn. Resident memory, open file
// descriptors and time per game are reported for the first and the last
// thousand games. Then one day of the tour's clock at level 10: 86,400
// seconds of ticks sent (not waited for), each catch's message answered.
//
// bench_long_play [GAMES]; GAMES_PER_WINDOW=N plays N games in each window
// (a multiple of 100), LONG_PLAY_TRACE=1 prints the memory every 100 games.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "shell/qt/qt_game.h"
#include "tests/knight_path.h"

namespace {

using tivirim::squareNamed;

// Every square drawn is h8: the answers are known.
class StillClock : public tivirim::Clock {
public:
    std::string minutesText() override { return "00"; }
    std::string secondsText() override { return "00"; }
};

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

// The heap the program holds, free blocks aside.
double heapMiB()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

int openFiles()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Answers each dialog as soon as it shows: OK for a message, a name for
// the name box.
class Answerer : public QObject {
public:
    int wins = 0;
    int catches = 0;
    int otherMessages = 0;
    int names = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched))
                QTimer::singleShot(0, dialog, [this, dialog] { answer(dialog); });
        }
        return false;
    }

private:
    void answer(QDialog* dialog)
    {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            ++names;
            input->setTextValue(QStringLiteral("Игрок %1").arg(names));
        } else if (auto* message = qobject_cast<QMessageBox*>(dialog)) {
            if (message->text().startsWith(QStringLiteral("Поздравляем")))
                ++wins;
            else if (message->text().startsWith(QStringLiteral("Не получилось")))
                ++catches;
            else
                ++otherMessages;
        }
        dialog->accept();
    }
};

class Window {
public:
    Window()
    {
        game_.form.raiseLoad();
        game_.form.widget()->show();
    }
    template <class T = QWidget>
    T* part(const char* name)
    {
        return game_.form.widget()->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(part<QPushButton>(name), Qt::LeftButton); }
    void clickSquare(const std::string& square) { click(squareNamed(square)->control.c_str()); }
    // A tick of the timer as the event loop would deliver it.
    bool tick(const char* timer)
    {
        auto* t = part<QTimer>(timer);
        if (!t->isActive())
            return false;
        QTimerEvent event(t->timerId());
        QCoreApplication::sendEvent(t, &event);
        return true;
    }
    void settle() { QCoreApplication::processEvents(); }
    const tivirim::GameState& state() const { return game_.logic.state(); }

private:
    StillClock clock_;
    tivirim::qt::QtGame game_{clock_};
};

// One game of each kind, by its number: wins and losses of the three games.
void playGame(Window& w, int n, const std::vector<std::string>& tour, const Answerer& answers)
{
    switch (n % 6) {
    case 0:  // "Нажми на поле", won: distance 10, every target h8
        w.click("cmdStart");
        for (int k = 0; k < 10; ++k)
            w.clickSquare("h8");
        break;
    case 1:  // lost by a wrong square
        w.click("cmdStart");
        w.clickSquare("h8");
        w.clickSquare("a1");
        break;
    case 2:  // "Белое-Чёрное", won: h8 is dark
        w.click("cmdBlackWhite");
        for (int k = 0; k < 10; ++k)
            w.click("cmdBlack");
        break;
    case 3:  // lost by the wrong colour
        w.click("cmdBlackWhite");
        w.click("cmdWhite");
        break;
    case 4:  // the knight's tour, won
        w.click("cmdEiler");
        for (std::size_t i = 1; i < tour.size(); ++i)
            w.clickSquare(tour[i]);
        break;
    default:  // the tour lost: the shark catches the dog
        w.click("cmdEiler");
        w.clickSquare(tour[1]);
        // The tour starts again after the catch's message.
        for (const int caught = answers.catches; answers.catches == caught && w.tick("tmrMyTimer2");) {
        }
        break;
    }
    w.settle();
}

struct Sample {
    double msPerGame;
    double mib;
    int files;
    double heap;
};

// Prints a thousand games' figures; gives the highest of each.
Sample printThousand(const char* name, const std::vector<Sample>& hundreds)
{
    double ms = 0, minMib = 1e9, maxMib = 0, minHeap = 1e9, maxHeap = 0;
    int minFiles = 1 << 30, maxFiles = 0;
    for (const Sample& s : hundreds) {
        ms += s.msPerGame;
        minHeap = std::min(minHeap, s.heap);
        maxHeap = std::max(maxHeap, s.heap);
        minMib = std::min(minMib, s.mib);
        maxMib = std::max(maxMib, s.mib);
        minFiles = std::min(minFiles, s.files);
        maxFiles = std::max(maxFiles, s.files);
    }
    std::printf("  %-15s %6.2f ms a game   resident %.1f-%.1f MiB   heap in use %.1f-%.1f MiB   open files %d-%d\n",
                name, ms / hundreds.size(), minMib, maxMib, minHeap, maxHeap, minFiles, maxFiles);
    return {0, maxMib, maxFiles, maxHeap};
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The benchmark answers at once, faster than a double click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QFile::copy(QStringLiteral(TIVIRIM_ASSETS "/Night.ico"), QStringLiteral("Night.ico"));
    Answerer answers;
    application.installEventFilter(&answers);
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::vector<std::string> tour = tivirim::testing::knightsTourFrom("h8");

    // Ten thousand games.
    std::vector<Sample> hundreds;
    QElapsedTimer clock;
    const int perWindow = qEnvironmentVariableIntValue("GAMES_PER_WINDOW") > 0 ? qEnvironmentVariableIntValue("GAMES_PER_WINDOW") : 100;
    std::unique_ptr<Window> w;
    for (int batch = 0; batch * 100 < games; ++batch) {
        QFile::remove(QStringLiteral("record.dat"));
        QFile::remove(QStringLiteral("name.dat"));
        clock.start();
        if (!w || (batch * 100) % perWindow == 0) {
            w.reset();
            w = std::make_unique<Window>();
            QTest::keyClick(w->part<QScrollBar>("hsbDist"), Qt::Key_Home);
        }
        for (int i = 0; i < 100; ++i)
            playGame(*w, batch * 100 + i, tour, answers);
        if ((batch * 100 + 100) % perWindow == 0)
            w.reset();
        QCoreApplication::processEvents();
        hundreds.push_back({clock.nsecsElapsed() / 1e6 / 100, residentMiB(), openFiles(), heapMiB()});
        if (qEnvironmentVariableIsSet("LONG_PLAY_TRACE"))
            std::fprintf(stderr, "%d games: resident %.1f MiB, heap %.1f MiB, %d open files\n", batch * 100 + 100,
                         residentMiB(), heapMiB(), openFiles());
    }
    w.reset();
    const std::size_t thousand = std::min<std::size_t>(10, hundreds.size());
    const std::vector<Sample> first(hundreds.begin(), hundreds.begin() + thousand);
    const std::vector<Sample> last(hundreds.end() - thousand, hundreds.end());
    std::printf("%d games on the real window, offscreen (wins and losses of the three games; a new "
                "window and fresh record files every 100 games): %d won, %d caught by the shark, %d name boxes, "
                "%d other messages\n",
                games, answers.wins, answers.catches, answers.names, answers.otherMessages);
    const Sample early = printThousand("first thousand", first);
    const Sample late = printThousand("last thousand", last);
    std::printf("  growth: resident memory %s, open files %s (goal: none beyond the first thousand's spread)\n",
                late.mib <= early.mib ? "none" : qPrintable(QStringLiteral("+%1 MiB").arg(late.mib - early.mib, 0, 'f', 1)),
                late.files <= early.files ? "none" : qPrintable(QStringLiteral("+%1").arg(late.files - early.files)));

    // One day of the tour's clock at level 10.
    {
        Window w;
        w.click("cmdEiler");
        const int catchesBefore = answers.catches;
        const double mibBefore = residentMiB();
        const double cpuBefore = cpuSeconds();
        clock.start();
        double mibMax = mibBefore;
        for (int second = 0; second < 86400; ++second) {
            for (int tenth = 0; tenth < 10; ++tenth)
                w.tick("tmrMyTimer2");
            w.tick("tmrMyTimer");
            w.settle();
            if (second % 3600 == 0)
                mibMax = std::max(mibMax, residentMiB());
        }
        std::printf("one day of the tour's clock at level 10 (86,400 s of ticks sent): %d catches and "
                    "restarts, resident %.1f MiB before, %.1f MiB at most, %.1f MiB after; CPU %.1f s "
                    "(%.1f us a tick), %.1f s in all\n",
                    answers.catches - catchesBefore, mibBefore, mibMax, residentMiB(), cpuSeconds() - cpuBefore,
                    (cpuSeconds() - cpuBefore) * 1e6 / (86400 * 11), clock.elapsed() / 1000.0);
        std::printf("  the tour still running: %s, stepCount %d\n", w.state().tourMode == 1 ? "yes" : "no",
                    w.state().stepCount);
    }
    return 0;
}
