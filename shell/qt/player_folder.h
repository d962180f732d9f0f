// Where the installed game plays: the player's folder on the school's share
// when the administrator's file names one, otherwise the player's own data
// folder, which keeps the record and the knight's picture, or a temporary
// folder when that one cannot be made or written.
#pragma once

#include <memory>

#include <QString>
#include <QTemporaryDir>

namespace tivirim::qt {

// $XDG_DATA_HOME/tivirim when XDG_DATA_HOME is an absolute path, otherwise
// ~/.local/share/tivirim.
QString playerFolderPath();

// Makes the player's folder the working directory, with a copy of the
// knight's picture from dataDir. The administrator's file schoolSettings
// (none when empty) may name the player's folder on the school's share;
// when it names one that cannot be used, warning() says so and the game
// plays in its own folder. When that one cannot be made or written the game
// plays in a temporary folder, removed at the end, and warning() tells the
// player that the record will not be kept.
class PlayerFolder {
public:
    explicit PlayerFolder(const QString& dataDir, const QString& schoolSettings = QString());

    QString path() const { return path_; }
    QString warning() const { return warning_; }

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    QString path_;
    QString warning_;
};

}  // namespace tivirim::qt
