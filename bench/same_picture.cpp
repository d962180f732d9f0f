// Whether two pictures are the same pixel for pixel: the window as it opens
// now against the README's picture of it.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NOW.png BEFORE.png\n", argv[0]);
        return 2;
    }
    const QImage now = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage before = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (now.size() != before.size()) {
        std::printf("the window is %dx%d, its picture %dx%d\n", now.width(), now.height(), before.width(),
                    before.height());
        return 0;
    }
    long differ = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            differ += now.pixel(x, y) != before.pixel(x, y);
    std::printf("the window as it opens against package/screenshot.png: %s\n",
                differ == 0 ? "the same, pixel for pixel" : qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));
    return 0;
}
