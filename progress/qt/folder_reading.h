// Reading a folder off the window's thread, then following it while it is
// shown: lines appended to its journals come as new snapshots. A read under
// way is cancelled when another begins or when its owner goes; the owner
// never waits for a read, so that a journal that never ends (a pipe, a
// stuck network share) cannot hang the window.
#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "progress/reading.h"
#include "progress/school.h"

class QFileSystemWatcher;

namespace tivirim::progress::qt {

// What a read gave.
struct FolderRead {
    QString folder;
    bool isClass = false;
    bool isSchool = false;
    PlayerResult player;  // when it is one player's folder
    ClassResult klass;    // when it is a class folder, its players under their full names
    SchoolResult school;  // when it is a school: read once, never followed
    ReadOptions options;  // what the read counted
    // A later snapshot of a folder already delivered: lines were appended
    // to its journals, or a journal or a player's folder came or went.
    bool update = false;
};

class FolderReading : public QObject {
    Q_OBJECT
public:
    enum class As {
        Found,   // as the reading finds it: a school, a class folder or a player's
        Player,  // one player's folder
        Class,   // a class folder, as a class of a school is opened
        School,  // a school
    };

    explicit FolderReading(QObject* parent = nullptr);
    // Cancels the read under way and returns at once.
    ~FolderReading() override;

    // Begins reading, after cancelling the read under way, and follows the
    // folder once read until cancelled: its journals are looked at once a
    // second and on every notice of the filesystem, on the reading's own
    // thread, one look at a time; a school is read once and not followed.
    // name: the player's name on the page; empty for the full name of the
    // login the folder is named after, else the folder's own name, or the
    // user's own name for the game's own folder. The rows of a class show
    // the full names of the logins their folders are named after.
    void read(const QString& folder, As as, const QString& name = {}, const ReadOptions& options = {});
    // Stops reading and following.
    void cancel();
    // A read begun whose first snapshot has not come yet.
    bool busy() const;
    // How far the read under way has come.
    ReadProgress progress() const;
    // The journals and folders whose notices are watched now.
    QStringList watched() const;
    // Of the folder followed: the journal bytes read so far, and how many
    // times it was looked at after its first read.
    std::int64_t bytesRead() const;
    std::int64_t looks() const;

    // Waits up to ms for every read of every FolderReading to end: true
    // when none runs any more. For the program's end, after the window.
    static bool waitForAll(int ms);

    // How often a followed folder is looked at with no notice, in ms.
    static constexpr int followMs = 1000;

signals:
    void finished(const tivirim::progress::qt::FolderRead& read);

public:
    struct Job;

private:
    void deliver(const std::shared_ptr<Job>& job, const FolderRead& read);
    void watch(const std::shared_ptr<Job>& job, const QStringList& paths);
    void poke();

    std::shared_ptr<Job> job_;
    bool delivered_ = false;  // the job's first snapshot came
    QFileSystemWatcher* watcher_;
};

}  // namespace tivirim::progress::qt
