#include "shell/qt/application.h"

#include <QApplication>
#include <QIcon>

// The icons are compiled into a static library with the pictures; their
// resource must be registered by hand so that the linker keeps it.
static void registerIcons()
{
    Q_INIT_RESOURCE(pictures);
}

namespace tivirim::qt {

void nameTheApplication()
{
    registerIcons();
    QApplication::setApplicationName(QStringLiteral("tivirim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tivirim"));
    QIcon icon;
    for (int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tivirim-%1").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

}  // namespace tivirim::qt
