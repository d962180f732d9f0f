// The work of one answer: a square click, a shark tick and a knight move,
// on the in-memory toolkit and in the real window offscreen with the
// repaints they bring. Each figure stands beside a baseline: a click on a
// button with an empty handler on the in-memory toolkit, and a plain button
// click with its repaint in a bare Qt window.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/game_window.h"
#include "grid/square_table.h"
#include "tests/fake_toolkit.h"
#include "tests/knight_path.h"

namespace {

using tivirim::Form1;
using tivirim::squareNamed;
using tivirim::testing::FakeToolkit;
using tivirim::testing::knightsTourFrom;
using tivirim::testing::MemoryFiles;

// The median cost of one step, in microseconds, over batches of steps.
double microseconds(const std::function<void()>& step, int batch)
{
    std::vector<double> costs;
    for (int round = 0; round < 15; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < batch; ++i)
            step();
        costs.push_back(clock.nsecsElapsed() / 1000.0 / batch);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

void report(const char* what, double us, double baseline)
{
    std::printf("  %-26s %9.2f us   baseline %8.2f us   ratio %6.2f\n", what, us, baseline, us / baseline);
}

struct FakeGame {
    FakeToolkit tk;
    MemoryFiles files;
    Form1 form{tk, tk.services(files)};
    FakeGame()
    {
        tk.load();
        tk.setClock(0, 0);  // every target is h8
    }
};

void inMemory()
{
    FakeGame g;
    int n = 0;
    g.tk.button("cmdWhite").visible_ = true;
    g.tk.button("cmdWhite").click = [&n] { ++n; };
    const double baseline = microseconds([&] { g.tk.click("cmdWhite"); }, 20000);

    g.tk.click("cmdStart");
    const double square = microseconds([&] {
        if (g.form.state().stepCount >= 119)
            g.tk.click("cmdStart");
        g.tk.click("cmd88");
    }, 2000);
    const double tick = microseconds([&] {
        g.tk.img("imgakula").setLeft(11160);
        g.tk.tick("tmrMyTimer2");
    }, 20000);
    const auto path = knightsTourFrom("h8");
    std::size_t next = path.size() - 1;
    const double knight = microseconds([&] {
        if (next == path.size() - 1) {  // the winning move would ask for a name
            g.tk.click("cmdEiler");
            next = 1;
        }
        g.tk.click(squareNamed(path[next++])->control);
    }, 2000);
    std::printf("in-memory toolkit (restarts included where a game runs out)\n");
    report("square click", square, baseline);
    report("shark tick", tick, baseline);
    report("knight move", knight, baseline);
}

void clickAndPaint(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// A journal that keeps nothing: the game as it was before it kept one.
class NoJournal : public tivirim::Journal {
public:
    std::string newGameId() override { return "0"; }
    std::string localTime() override { return "2026-12-24T10:00:00.000+03:00"; }
    std::int64_t milliseconds() override { return 0; }
    void append(const std::string&) override {}
};

// One square click after another in the real window, a new game where one
// ends.
std::function<void()> clicking(tivirim::bench::GameWindow& g)
{
    g.click("cmdStart");
    return [&g] {
        if (g.logic.state().stepCount >= 119 || !g.form.timer("tmrMyTimer2").enabled())
            g.click("cmdStart");
        clickAndPaint(g.part<QPushButton>(squareNamed(g.logic.state().targetSquare)->control.c_str()));
    };
}

// The square click with the journal on disk beside the same click with no
// journal, in rounds that take turns so that both meet the same machine.
void journalCost()
{
    NoJournal none;
    tivirim::bench::GameWindow without(&none);
    tivirim::bench::GameWindow with;
    const auto clickWithout = clicking(without);
    const auto clickWith = clicking(with);
    std::vector<double> withCosts, withoutCosts;
    for (int round = 0; round < 15; ++round) {
        withoutCosts.push_back(microseconds(clickWithout, 40));
        withCosts.push_back(microseconds(clickWith, 40));
    }
    std::sort(withCosts.begin(), withCosts.end());
    std::sort(withoutCosts.begin(), withoutCosts.end());
    const double w = withCosts[withCosts.size() / 2];
    const double wo = withoutCosts[withoutCosts.size() / 2];
    std::printf("the journal (goal: an answer costs within 5 %% of one without it)\n");
    report("square click, journal", w, wo);
}

void realWindow()
{
    double baseline = 0;
    {
        QWidget bare;
        bare.setFixedSize(792, 566);
        auto* button = new QPushButton(QStringLiteral("0"), &bare);
        int n = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { button->setText(QString::number(++n)); });
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare))
            std::fprintf(stderr, "the bare window was not shown\n");
        baseline = microseconds([&] { clickAndPaint(button); }, 200);
    }

    tivirim::bench::GameWindow g;
    auto square = [&](const std::string& name) {
        return g.part<QPushButton>(squareNamed(name)->control.c_str());
    };
    g.click("cmdStart");
    const double click = microseconds([&] {
        if (g.logic.state().stepCount >= 119 || !g.form.timer("tmrMyTimer2").enabled())
            g.click("cmdStart");
        clickAndPaint(square(g.logic.state().targetSquare));
    }, 100);
    const double tick = microseconds([&] {
        g.form.image("imgakula").setLeft(11160);
        g.logic.tmrMyTimer2_Timer();
        QApplication::processEvents();
    }, 200);
    std::vector<std::string> path;
    std::size_t next = 0;
    const double knight = microseconds([&] {
        if (next == 0 || next == path.size() - 1) {
            g.click("cmdEiler");
            path = knightsTourFrom(g.logic.state().targetSquare);
            next = 1;
        }
        clickAndPaint(square(path[next++]));
    }, 60);
    std::printf("real window, offscreen, repaints included (goal: well under 16 ms a step)\n");
    report("square click", click, baseline);
    report("shark tick", tick, baseline);
    report("knight move", knight, baseline);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    if (chdir(dir.path().toLocal8Bit().constData()) != 0)
        return 2;
    inMemory();
    realWindow();
    journalCost();
    return 0;
}
