#include "shell/qt/player_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "school/folder_pattern.h"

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

// The knight's picture as the game first shipped it, with images of 48, 32
// and 16 px only: its size and its SHA-256.
constexpr qint64 firstKnightSize = 2734;
constexpr char firstKnightSha256[] = "ec47da935b0f9a384e94856f2e0d06797b1babca287160a09d3db58dc1e3c296";

// The file under the name is a plain file, not a link, with the bytes of
// the first knight's picture.
bool isFirstKnight(const QString& path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status {};
    QFile file;
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != firstKnightSize ||
        !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    const QByteArray bytes = file.read(firstKnightSize + 1);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == firstKnightSha256;
}

// The source's bytes written whole to the disk under a temporary name in
// the folder, then renamed over the target; on any failure the target
// stays as it was.
void replaceKnight(const QString& source, const QString& target, const QString& folder)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = from.readAll();
    QTemporaryFile copy(folder + QStringLiteral("/.tivirim-XXXXXX"));
    if (bytes.isEmpty() || !copy.open() || copy.write(bytes) != bytes.size() || !copy.flush() ||
        ::fsync(copy.handle()) != 0 || !copy.setPermissions(from.permissions()))
        return;
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) == 0)
        copy.setAutoRemove(false);
}

// The knight's picture, unless the folder has one already: the player's
// own picture stays, and so does whatever a link under its name leads to,
// and the link itself. A copy of the first knight's picture, which the
// player never changed, is replaced by today's.
void putKnight(const QString& dataDir, const QString& folder)
{
    const QString source = dataDir + QLatin1Char('/') + QLatin1String(knightPicture);
    const QString target = folder + QLatin1Char('/') + QLatin1String(knightPicture);
    if (!QFile::exists(target))
        QFile::copy(source, target);
    else if (isFirstKnight(target))
        replaceKnight(source, target, folder);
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

PlayerFolder::PlayerFolder(const QString& dataDir, const QString& schoolSettings)
{
    if (!schoolSettings.isEmpty()) {
        const school::Choice choice =
            school::chooseSchoolFolder(QFile::encodeName(schoolSettings).toStdString(), school::realAccount());
        if (!choice.folder.empty()) {
            path_ = QFile::decodeName(QByteArray::fromStdString(choice.folder));
            putKnight(dataDir, path_);
            return;
        }
        warning_ = QString::fromStdString(choice.message);
        if (!choice.detail.empty())
            std::fprintf(stderr, "tivirim: %s\n", choice.detail.c_str());
    }
    const QString own = playerFolderPath();
    if (writable(own) && QDir::setCurrent(own)) {
        path_ = own;
        putKnight(dataDir, own);
        return;
    }
    if (!warning_.isEmpty())
        warning_ += QStringLiteral("\n\n");
    warning_ += QStringLiteral("Не удаётся создать папку для рекорда или записать в неё:\n%1\n\n"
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
