#include "shell/qt/player_folder.h"

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The knight's picture, unless something is there by its name already: a
// link planted there is never followed. The copy is made under a name of
// its own and then given the picture's name, which fails if that name has
// been taken meanwhile, so a half-made copy never stands as the picture.
void putKnight(const QString& dataDir, const QString& folder)
{
    const QByteArray target = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(knightPicture));
    struct stat status {};
    if (::lstat(target.constData(), &status) == 0 || errno != ENOENT)
        return;
    QFile source(dataDir + QLatin1Char('/') + QLatin1String(knightPicture));
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray picture = source.readAll();
    QByteArray part = target + ".XXXXXX";
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    bool written = ::fchmod(fd, 0644) == 0;
    for (qsizetype done = 0; written && done < picture.size();) {
        const ssize_t n = ::write(fd, picture.constData() + done, static_cast<std::size_t>(picture.size() - done));
        written = n > 0 || (n < 0 && errno == EINTR);
        done += n > 0 ? n : 0;
    }
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (written)
        (void)::link(part.constData(), target.constData());
    ::unlink(part.constData());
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
