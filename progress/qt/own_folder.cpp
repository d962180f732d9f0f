#include "progress/qt/own_folder.h"

#include <QDir>

namespace tivirim::progress::qt {

QString ownPlayerFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The game does not trust a relative data home either: it would depend
    // on the folder the program is started in.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/tivirim");
}

}  // namespace tivirim::progress::qt
