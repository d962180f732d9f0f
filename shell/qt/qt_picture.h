// A picture as the Qt window shows it, read from a file or a resource.
#pragma once

#include <memory>

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "shell/toolkit.h"

namespace tivirim::qt {

// The icon with every size the file holds, and its largest image.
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
    static std::shared_ptr<const QtPicture> read(const QString& path);

private:
    QIcon icon_;
    QPixmap pixmap_;
};

}  // namespace tivirim::qt
