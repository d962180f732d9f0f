#include "shell/qt/player_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace tivirim::qt {

namespace {

const char* const knightPicture = "Night.ico";

// A file can be made and written in the folder: it is there, not read-only,
// and the disk is not full.
bool writable(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.tivirim-XXXXXX"));
    return probe.open() && probe.write("0", 1) == 1 && probe.flush();
}

// The knight's picture, unless the folder has one already.
void putKnight(const QString& dataDir, const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + QLatin1String(knightPicture);
    if (!QFile::exists(target))
        QFile::copy(dataDir + QLatin1Char('/') + QLatin1String(knightPicture), target);
}

}  // namespace

QString playerFolderPath()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative data home is not to be trusted: it would depend on the
    // folder the game happens to be started in.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/tivirim");
}

PlayerFolder::PlayerFolder(const QString& dataDir)
{
    const QString own = playerFolderPath();
    if (writable(own) && QDir::setCurrent(own)) {
        path_ = own;
        putKnight(dataDir, own);
        return;
    }
    warning_ = QStringLiteral("Не удаётся создать папку для рекорда или записать в неё:\n%1\n\n"
                              "Игра откроется, но рекорд в этот раз не сохранится.")
                   .arg(QDir::toNativeSeparators(own));
    temporary_ = std::make_unique<QTemporaryDir>();
    if (temporary_->isValid() && QDir::setCurrent(temporary_->path())) {
        path_ = temporary_->path();
        putKnight(dataDir, path_);
        return;
    }
    // Not even a temporary folder: the game plays where it was started, and
    // says so at a new record if that folder cannot be written either.
    path_ = QDir::currentPath();
}

}  // namespace tivirim::qt
