// The floor of the start-up figures: what it costs a Qt Widgets program to
// put the game's idle window on the screen as pixels. A fixed window of the
// game's size, titled and iconed like the game, that decodes one PNG
// screenshot of the game's idle window and paints it: no widgets, no text.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdio>

#include "bench/first_paint.h"
#include "shell/qt/application.h"

namespace {

class Picture : public QWidget {
public:
    explicit Picture(const QString& file) : picture_(file) {}
    bool valid() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.png\n", argv[0]);
        return 2;
    }
    tivirim::qt::nameTheApplication();
    Picture window(QString::fromLocal8Bit(argv[1]));
    if (!window.valid())
        return 2;
    window.setFixedSize(792, 566);
    window.setWindowTitle(QStringLiteral("Тивирим. Король игры НЕИЗВЕСТНЫЙ-0 очков"));
    tivirim::bench::showUntilFirstPaint(window);
    return application.exec();
}
