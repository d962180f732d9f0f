/*
 * Decodes pictures from a path or from bytes in memory into one icon holding the decoded sizes and
 * one pixmap for display. Both ways in go through the same reading loop, which fills the icon and
 * hands back its largest image. Only reading by path goes on to look for a double-size resource
 * image, which joins the same icon and replaces the pixmap.
 */
#include "shell/qt/qt_picture.h"

#include <algorithm>

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace tivirim::qt {

namespace {

// Every image of the file into the icon, at the given pixel ratio; the
// largest of them, null when there is none.
QImage readInto(QIcon& icon, QImageReader& reader, qreal ratio)
{
    QImage largest;
    // An icon file holds several sizes; a plain picture holds one.
    const int count = std::clamp(reader.imageCount(), 1, 16);
    for (int i = 0; i < count; ++i) {
        // The first image is read without a jump, so a format that reports a count of 0, raised to
        // 1 above, still gets its one read.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            break;
        image.setDevicePixelRatio(ratio);
        icon.addPixmap(QPixmap::fromImage(image));
        if (largest.isNull() || image.width() * image.height() > largest.width() * largest.height())
            largest = image;
    }
    return largest;
}

}  // namespace

void QtPicture::registerResource()
{
    registerPictures();
}

qreal QtPicture::screenRatio()
{
    // The cast gives null both without an application and with a console-only one, where qGuiApp
    // must not be used.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? qGuiApp->devicePixelRatio()
                                                                                   : 1.0;
}

QString QtPicture::sharperPath(const QString& path)
{
    const qsizetype name = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return QString(path).insert(dot > name ? dot : path.size(), QLatin1String("@2x"));
}

std::shared_ptr<const QtPicture> QtPicture::read(const QString& path)
{
    QIcon icon;
    QImageReader reader(path);
    QImage shown = readInto(icon, reader, 1);
    if (shown.isNull())
        return nullptr;
    if (path.startsWith(QLatin1String(":/")) && screenRatio() > 1) {
        const QString sharper = sharperPath(path);
        if (QFileInfo::exists(sharper)) {
            QImageReader sharperReader(sharper);
            QImage image = readInto(icon, sharperReader, 2);
            if (!image.isNull())
                shown = image;
        }
    }
    return std::make_shared<QtPicture>(icon, QPixmap::fromImage(shown));
}

std::shared_ptr<const QtPicture> QtPicture::fromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    // The bytes go in before the open, since QBuffer ignores setData once open.
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    QIcon icon;
    QImageReader reader(&buffer);
    const QImage shown = readInto(icon, reader, 1);
    return shown.isNull() ? nullptr : std::make_shared<QtPicture>(icon, QPixmap::fromImage(shown));
}

}  // namespace tivirim::qt
