// A player who never stops winning: the real window, offscreen, in the
// working directory, plays "Нажми на поле" to a win again and again, each
// game scoring more than the record, so that every game rewrites both
// record files. The kill test runs it and kills it at chosen moments.
//
//     record_child FIRST NAME...
//
// The names are typed into the input box in turn, starting with the one at
// index FIRST; an empty name cancels the box. On stdout, one line each:
//
//     ready SCORE          the window is loaded; SCORE is the record read
//     win SCORE            the win message is open; nothing written yet
//     input-open SCORE     the input box is open; SCORE is the won score;
//                          nothing of this game is written yet (record.dat
//                          and name.dat still hold the pair before it)
//     name I               the I-th name is about to be typed
//     won SCORE            the game is over, both files written
//     top                  no higher score is left to play; it stops
//     error WHY            the game went otherwise than planned; it stops
//                          with status 3
//
// After "input-open" and after "won" it waits for a line on stdin before
// going on, so that a kill then finds the files exactly as described. It
// stops at the end of stdin.
#include <QAbstractButton>
#include <QApplication>
#include <QStyleHints>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid/square_table.h"
#include "shell/form1.h"
#include "shell/numbers.h"
#include "shell/qt/qt_game.h"
#include "tests/window_driver.h"

namespace {

using namespace tivirim;
using namespace tivirim::driver;

// Waits for one line on stdin; at its end the player leaves.
void waitForGo()
{
    if (!readLine())
        std::_Exit(0);
}

struct Plan {
    int level;
    int distance;
};

// The game with the lowest score above the record, a short one when there
// is one: the score of a won game is level * (distance - 1).
std::optional<Plan> nextGame(double record)
{
    std::optional<Plan> best;
    int bestScore = 0;
    for (const int longest : {20, 120}) {
        for (int distance = 10; distance <= longest; ++distance) {
            for (int level = 1; level <= 10; ++level) {
                const int score = level * (distance - 1);
                if (score > record && (!best || score < bestScore)) {
                    best = Plan{level, distance};
                    bestScore = score;
                }
            }
        }
        if (best)
            return best;
    }
    return std::nullopt;
}

class Player {
public:
    Player(qt::QtForm& form, Form1& logic, std::vector<std::string> names, std::size_t first)
        : form_(form), logic_(logic), names_(std::move(names)), nextName_(first)
    {
        auto* poll = new QTimer(form_.widget());
        QObject::connect(poll, &QTimer::timeout, poll, [this] { answerDialog(); });
        poll->start(1);
    }

    void playNext()
    {
        const std::optional<Plan> plan = nextGame(textToNumber(logic_.state().recordScore));
        if (!plan) {
            say("top");
            QCoreApplication::exit(0);
            return;
        }
        setBar("hsbLavel", plan->level);
        setBar("hsbDist", plan->distance);
        messages_ = 0;
        inputs_ = 0;
        click(widget<QPushButton>("cmdStart"));
        if (text("txtPole") != "h8")
            fail("the first square named is " + text("txtPole"));
        QPushButton* h8 = widget<QPushButton>(squareNamed("h8")->control.c_str());
        for (int k = 0; k < plan->distance; ++k)
            click(h8);
        if (messages_ != 1 || inputs_ != 1)
            fail("a game ended with " + std::to_string(messages_) + " messages and "
                 + std::to_string(inputs_) + " input boxes");
        say("won " + trimmed(text("txtResult")));
        waitForGo();
        QTimer::singleShot(0, form_.widget(), [this] { playNext(); });
    }

private:
    template <class T>
    T* widget(const char* name)
    {
        return driver::widget<T>(form_.widget(), name);
    }
    std::string text(const char* box) { return form_.textBox(box).text(); }
    void setBar(const char* name, int value) { driver::setBar(form_.widget(), name, value); }

    void answerDialog()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++messages_;
            if (box->text() != QStringLiteral("Поздравляем! Вы победили!"))
                fail("message " + box->text().toStdString());
            say("win " + trimmed(text("txtResult")));
            box->button(QMessageBox::Ok)->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            ++inputs_;
            say("input-open " + trimmed(text("txtResult")));
            waitForGo();
            const std::size_t i = nextName_++ % names_.size();
            say("name " + std::to_string(i));
            if (names_[i].empty()) {
                input->reject();
            } else {
                input->setTextValue(QString::fromStdString(names_[i]));
                input->accept();
            }
        }
    }

    qt::QtForm& form_;
    Form1& logic_;
    std::vector<std::string> names_;
    std::size_t nextName_;
    int messages_ = 0;
    int inputs_ = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: record_child FIRST NAME...\n");
        return 2;
    }
    const std::size_t first = std::strtoul(argv[1], nullptr, 10);
    std::vector<std::string> names(argv + 2, argv + argc);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The player here answers every dialog at once, faster than a double
    // click: no press is held back as the second half of one.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);

    StillClock clock;
    tivirim::qt::QtGame game(clock);
    tivirim::qt::QtForm& form = game.form;
    tivirim::Form1& logic = game.logic;

    form.raiseLoad();
    if (form.ended())
        return 0;
    form.widget()->show();
    say("ready " + trimmed(logic.state().recordScore));

    Player player(form, logic, std::move(names), first);
    QTimer::singleShot(0, form.widget(), [&player] { player.playNext(); });
    return application.exec();
}
