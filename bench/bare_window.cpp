// A baseline for the start-up figures: a bare Qt program of the same size
// as the game's window, with 80 plain buttons, that quits after its first
// paint and prints when that paint came (monotonic nanoseconds).
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(792, 566);
    for (int i = 0; i < 80; ++i) {
        auto* button = new QPushButton(QString::number(i), &window);
        button->setGeometry((i % 10) * 52, (i / 10) * 56, 50, 54);
    }
    tivirim::bench::showUntilFirstPaint(window);
    return application.exec();
}
