// Reading a folder off the window's thread. A read under way is cancelled
// when another begins or when its owner goes; the owner never waits for a
// read, so that a journal that never ends (a pipe, a stuck network share)
// cannot hang the window.
#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

#include "progress/reading.h"

namespace tivirim::progress::qt {

// What a read gave.
struct FolderRead {
    QString folder;
    bool isClass = false;
    PlayerResult player;  // when it is one player's folder
    ClassResult klass;    // when it is a class folder
};

class FolderReading : public QObject {
    Q_OBJECT
public:
    enum class As {
        Found,   // a class folder when it holds folders, else one player's
        Player,  // one player's folder
    };

    explicit FolderReading(QObject* parent = nullptr);
    // Cancels the read under way and returns at once.
    ~FolderReading() override;

    // Begins reading, after cancelling the read under way. name: the
    // player's name on the page; empty for the folder's own name, or the
    // user's own name for the game's own folder.
    void read(const QString& folder, As as, const QString& name = {});
    void cancel();
    bool busy() const;
    // How far the read under way has come.
    ReadProgress progress() const;

    // Waits up to ms for every read of every FolderReading to end: true
    // when none runs any more. For the program's end, after the window.
    static bool waitForAll(int ms);

signals:
    void finished(const tivirim::progress::qt::FolderRead& read);

public:
    struct Job;

private:
    void deliver(const std::shared_ptr<Job>& job, const FolderRead& read);

    std::shared_ptr<Job> job_;
};

}  // namespace tivirim::progress::qt
