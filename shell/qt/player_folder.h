// Where the installed game plays: the player's own data folder, which keeps
// the record and the knight's picture, or a temporary folder when that one
// cannot be made or written.
#pragma once

#include <memory>

#include <QString>
#include <QTemporaryDir>

namespace tivirim::qt {

// $XDG_DATA_HOME/tivirim when XDG_DATA_HOME is an absolute path, otherwise
// ~/.local/share/tivirim.
QString playerFolderPath();

// Makes the player's folder the working directory, with a copy of the
// knight's picture from dataDir. When the folder cannot be made or written
// the game plays in a temporary folder, removed at the end, and warning()
// tells the player that the record will not be kept.
class PlayerFolder {
public:
    explicit PlayerFolder(const QString& dataDir);

    QString path() const { return path_; }
    QString warning() const { return warning_; }

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    QString path_;
    QString warning_;
};

}  // namespace tivirim::qt
