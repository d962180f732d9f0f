#include "shell/qt/qt_picture.h"

#include <algorithm>

#include <QImage>
#include <QImageReader>

static void registerPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace tivirim::qt {

void QtPicture::registerResource()
{
    registerPictures();
}

std::shared_ptr<const QtPicture> QtPicture::read(const QString& path)
{
    QImageReader reader(path);
    QIcon icon;
    QImage largest;
    // An icon file holds several sizes; a plain picture holds one.
    const int count = std::clamp(reader.imageCount(), 1, 16);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
        if (largest.isNull() || image.width() * image.height() > largest.width() * largest.height())
            largest = image;
    }
    if (largest.isNull())
        return nullptr;
    return std::make_shared<QtPicture>(icon, QPixmap::fromImage(largest));
}

}  // namespace tivirim::qt
