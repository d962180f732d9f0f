// One copy of the program among several playing in one folder: the real
// window, offscreen, in the working directory, with a still clock so that
// every square drawn is h8. The test of two copies runs two of it side by
// side. It takes one command a line on stdin:
//
//     play LEVEL DISTANCE  sets the two bars, starts "Нажми на поле" and
//                          clicks h8 DISTANCE times: a won game scores
//                          LEVEL * (DISTANCE - 1)
//     caption              asks for the window's caption
//     quit                 ends it with status 0, as the end of stdin does
//
// and tells on stdout, one line each:
//
//     ready CAPTION        the window is loaded and shown
//     message TEXT         a message box is open; it is closed with OK
//     input TITLE          the input box is open; the copy waits for a line
//                          "name TEXT" (TEXT is typed and accepted) or
//                          "cancel" (the box is cancelled)
//     played CAPTION       the game of a "play" is over
//     caption CAPTION      the answer to "caption"
//     error WHY            a command or a game went otherwise than planned;
//                          it stops with status 3
#include <QAbstractButton>
#include <QApplication>
#include <QStyleHints>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <sstream>
#include <string>

#include "grid/square_table.h"
#include "shell/form1.h"
#include "shell/qt/qt_game.h"
#include "tests/window_driver.h"

namespace {

using namespace tivirim;
using namespace tivirim::driver;

class Copy {
public:
    explicit Copy(qt::QtForm& form) : form_(form)
    {
        auto* poll = new QTimer(form_.widget());
        QObject::connect(poll, &QTimer::timeout, poll, [this] { answerDialog(); });
        poll->start(1);
    }

    // One command, then back to the event loop for the next one.
    void next()
    {
        const std::optional<std::string> line = readLine();
        if (!line || *line == "quit") {
            QCoreApplication::exit(0);
            return;
        }
        std::istringstream words(*line);
        std::string command;
        words >> command;
        int level = 0;
        int distance = 0;
        if (command == "play" && words >> level >> distance)
            play(level, distance);
        else if (command == "caption")
            say("caption " + caption());
        else
            fail("unknown command " + *line);
        QTimer::singleShot(0, form_.widget(), [this] { next(); });
    }

private:
    QWidget* window() const { return form_.widget(); }
    std::string caption() const { return window()->windowTitle().toStdString(); }

    void play(int level, int distance)
    {
        setBar(window(), "hsbLavel", level);
        setBar(window(), "hsbDist", distance);
        click(widget<QPushButton>(window(), "cmdStart"));
        const std::string named = form_.textBox("txtPole").text();
        if (named != "h8")
            fail("the first square named is " + named);
        QPushButton* h8 = widget<QPushButton>(window(), squareNamed("h8")->control.c_str());
        for (int k = 0; k < distance; ++k)
            click(h8);
        say("played " + caption());
    }

    void answerDialog()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            say("message " + box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            say("input " + input->windowTitle().toStdString());
            const std::optional<std::string> answer = readLine();
            if (!answer)
                std::_Exit(0);
            if (answer->rfind("name ", 0) == 0) {
                input->setTextValue(QString::fromStdString(answer->substr(5)));
                input->accept();
            } else if (*answer == "cancel") {
                input->reject();
            } else {
                fail("the input box was answered " + *answer);
            }
        }
    }

    qt::QtForm& form_;
};

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The player here answers every dialog at once, faster than a double
    // click: no press is held back as the second half of one.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);

    StillClock clock;
    qt::QtGame game(clock);
    qt::QtForm& form = game.form;

    form.raiseLoad();
    if (form.ended())
        return 0;
    form.widget()->show();
    say("ready " + form.widget()->windowTitle().toStdString());

    Copy copy(form);
    QTimer::singleShot(0, form.widget(), [&copy] { copy.next(); });
    return application.exec();
}
