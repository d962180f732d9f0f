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
//     input-open SCORE     the input box is open: record.dat holds SCORE,
//                          name.dat the name before it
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
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "grid/square_table.h"
#include "shell/form1.h"
#include "shell/numbers.h"
#include "shell/qt/qt_game.h"

namespace {

using namespace tivirim;

// With the seconds at "00" every draw names h8.
class StillClock : public Clock {
public:
    std::string minutesText() override { return "00"; }
    std::string secondsText() override { return "00"; }
};

// One line on stdout, written at once so that it is in the pipe before
// anything the program does next.
void say(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            std::_Exit(0);
        done += static_cast<std::size_t>(n);
    }
}

// Waits for one line on stdin; at its end the player leaves.
void waitForGo()
{
    char c = 0;
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n <= 0)
            std::_Exit(0);
        if (c == '\n')
            return;
    }
}

[[noreturn]] void fail(const std::string& why)
{
    say("error " + why);
    std::_Exit(3);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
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
        T* found = form_.widget()->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            fail(std::string("no control ") + name);
        return found;
    }
    std::string text(const char* box) { return form_.textBox(box).text(); }

    // A press and a release of the left button in the middle of the button.
    static void click(QWidget* button)
    {
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    }
    static void key(QWidget* target, Qt::Key k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    // Home, then the right arrow (a small change) and Page Down (a large
    // change) towards Max until the bar stands at the value.
    void setBar(const char* name, int value)
    {
        QScrollBar* bar = widget<QScrollBar>(name);
        key(bar, Qt::Key_Home);
        for (const auto& [k, step] : {std::pair{Qt::Key_Right, bar->singleStep()},
                                      std::pair{Qt::Key_PageDown, bar->pageStep()}}) {
            while (step > 0 && bar->value() + step <= value) {
                const int before = bar->value();
                key(bar, k);
                if (bar->value() != before + step)
                    fail(std::string(name) + " went from " + std::to_string(before) + " to "
                         + std::to_string(bar->value()));
            }
        }
        if (bar->value() != value)
            fail(std::string(name) + " stands at " + std::to_string(bar->value()));
    }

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
