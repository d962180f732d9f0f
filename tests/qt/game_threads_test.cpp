// The game starts no more threads than it needs. Qt's raster drawing hands
// the strips of a large picture to Qt's global pool, which would grow to
// one thread per core while the window is drawn; the game caps it.
//
// The game is run here by its own main(), offscreen, in a fresh folder with
// the knight's picture. Once its event loop runs, three races are played
// to the shark's catch (two of «Нажми на поле», one of «Белое-Чёрное»),
// the window being drawn all along, and the threads of this process are
// counted at every turn of the loop from the moment the reader of the
// background picture, a thread with the program's name that the first
// paint waits for, has ended. The bound is 3: the window's thread,
// D-Bus's connection thread (the screen reader's announcements) and one
// thread of Qt's pool (D-Bus's thread bears the program's name too for
// the moment it takes to name itself). Uncapped, a 15-core machine counted
// 10 to 13.
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

int tivirimMain(int argc, char* argv[]);

namespace {

constexpr int bound = 3;
// Far beyond what a race takes on a loaded machine: a guard against a
// hang, no measure of speed.
constexpr int waitLimitMs = 30000;

bool counting = false;
int most = 0;
QString mostNames;

// The names of this process's threads, one per entry of /proc/self/task.
QStringList threads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed()
                                                 : QStringLiteral("?"));
    }
    return names;
}

void count()
{
    const QStringList names = threads();
    if (counting && names.size() > most) {
        most = static_cast<int>(names.size());
        mostNames = names.join(QStringLiteral(", "));
    }
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

// Runs the event loop, counting threads at each turn, until done() or the
// limit; the limit fails the test.
void waitUntil(const std::function<bool()>& done, const char* what)
{
    const QDeadlineTimer limit(waitLimitMs);
    while (!done()) {
        if (limit.hasExpired())
            fail(std::string("waited in vain for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        count();
    }
    count();
}

QWidget* gameWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->findChild<QPushButton*>(QStringLiteral("cmdStart")))
            return widget;
    return nullptr;
}

template <class T>
T* part(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        fail(std::string("the window has no ") + name);
    return found;
}

void play()
{
    QWidget* window = nullptr;
    waitUntil([&] { return (window = gameWindow()) != nullptr; }, "the window");
    waitUntil([&] { return QTest::qWaitForWindowExposed(window, 10); }, "the window to be shown");
    const QString program = threads().value(0);
    waitUntil([&] { return threads().count(program) == 1; }, "the background's reader to end");
    counting = true;
    auto* shark = part<QTimer>(window, "tmrMyTimer2");
    for (const char* start : {"cmdStart", "cmdBlackWhite", "cmdStart"}) {
        QTest::mouseClick(part<QPushButton>(window, start), Qt::LeftButton);
        waitUntil([&] { return shark->isActive(); }, "the race to start");
        // A few of the shark's steps at its own pace, then as fast as the
        // event loop goes, each step drawn.
        const QDeadlineTimer steps(300);
        waitUntil([&] { return steps.hasExpired(); }, "the shark's first steps");
        const int pace = shark->interval();
        shark->setInterval(0);
        waitUntil([&] { return !shark->isActive(); }, "the shark's catch");
        shark->setInterval(pace);
    }
    std::printf("threads: at most %d (bound %d): %s\n", most, bound, qPrintable(mostNames));
    std::fflush(stdout);
    QCoreApplication::exit(most <= bound ? 0 : 1);
}

// Called by the QApplication's constructor inside the game's main(): the
// play starts once its event loop runs.
void startPlaying()
{
    QTimer::singleShot(0, play);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startPlaying)

int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(QStringLiteral(TIVIRIM_ASSETS "/Night.ico"), folder.filePath("Night.ico"))
        || chdir(folder.path().toLocal8Bit().constData()) != 0)
        fail("no folder to play in");
    const int status = tivirimMain(argc, argv);
    if (status != 0)
        std::fprintf(stderr, "FAIL: %d threads ran, more than %d\n", most, bound);
    return status;
}
