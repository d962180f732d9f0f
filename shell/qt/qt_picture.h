// A picture as the Qt window shows it, read from a file or a resource.
#pragma once

#include <memory>

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "shell/toolkit.h"

namespace tivirim::qt {

// The icon with every size the file holds, and the image a picture control
// shows: the largest, or on a screen of a higher pixel ratio the sharper
// image of a picture of the resource.
class QtPicture : public Picture {
public:
    QtPicture(QIcon icon, QPixmap pixmap) : icon_(std::move(icon)), pixmap_(std::move(pixmap)) {}
    const QIcon& icon() const { return icon_; }
    const QPixmap& pixmap() const { return pixmap_; }

    // Registers the resource of the window's pictures and icons, compiled
    // into a static library, so that the linker keeps it. Any number of
    // calls register it once.
    static void registerResource();

    // Every image of a picture file or resource; null when it holds none.
    // Where a screen's pixel ratio is above 1, a picture of the resource
    // (":/...") that has a sharper image beside it, at twice the size and
    // named as Qt names them (":/pictures/dog@2x" beside ":/pictures/dog"),
    // shows from that one. The icon picks its size from the screen's pixel
    // ratio as it is painted.
    static std::shared_ptr<const QtPicture> read(const QString& path);
    // Every image of a picture file's bytes; null when they hold none.
    static std::shared_ptr<const QtPicture> fromBytes(const QByteArray& bytes);

    // The name of a picture's image at twice the size: "@2x" before the
    // suffix, if any.
    static QString sharperPath(const QString& path);

    // The highest pixel ratio of the screens; 1 without a screen.
    static qreal screenRatio();

private:
    QIcon icon_;
    QPixmap pixmap_;
};

}  // namespace tivirim::qt
