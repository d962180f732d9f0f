// The record: the best score and its holder's name, kept in "record.dat"
// and "name.dat" in the working directory and shown in the window's caption.
#include "record/record_items.h"
#include "shell/form1.h"

namespace tivirim {

namespace {
const char* const scoreFile = "record.dat";
const char* const nameFile = "name.dat";
const char* const unknownHolder = "НЕИЗВЕСТНЫЙ";
// Held by one copy of the program at a time while it reads or writes the
// pair of record files, so that two copies in one folder never mix them.
const char* const lockFile = "record.dat.lock";

// Every file is opened, used and closed within one call, so the lowest
// free file number is always the first.
std::int16_t freeFile() { return 1; }
}  // namespace

std::string Form1::RecordCaption() const
{
    return "Тивирим. " + std::string("Король игры ") + s_.recordName + "-" + s_.recordScore
        + " очков";
}

// A record file that is there but cannot be read may hold a good record:
// it is never replaced. A link is such a file: it is never followed.
bool Form1::Unreadable(const std::string& fileName, const std::optional<std::string>& text)
{
    return !text && services_.files.exists(fileName);
}

// The default name file, unless a name file is there that cannot be read.
void Form1::RemakeNameFile(const std::optional<std::string>& nameText)
{
    if (!Unreadable(nameFile, nameText))
        services_.files.replaceTexts({{nameFile, textItemLine(unknownHolder)}});
}

std::optional<std::string> Form1::SavedScore()
{
    const auto text = services_.files.readText(scoreFile);
    return text ? readScoreItem(*text) : std::nullopt;
}

std::optional<std::string> Form1::SavedName()
{
    const auto text = services_.files.readText(nameFile);
    return text ? readNameItem(*text) : std::nullopt;
}

// The lock of the record files, with what a copy killed while it saved
// there left finished or undone.
LockResult Form1::LockRecord(LockWait wait)
{
    LockResult lock = services_.files.lock(lockFile, scoreFile, wait);
    if (lock.held)
        services_.files.finishReplacing({scoreFile, nameFile});
    return lock;
}

void Form1::LoadRecord()
{
    s_.fileNo = freeFile();
    // A copy saving its record in this folder is let finish, so that the
    // two files read are one pair; without the lock they are read all the
    // same, but nothing is written.
    const auto lock = LockRecord(LockWait::Moment);
    const auto scoreText = services_.files.readText(scoreFile);
    const auto score = scoreText ? readScoreItem(*scoreText) : std::nullopt;
    if (!score) {
        if (!lock.held || Unreadable(scoreFile, scoreText))
            return;
        // Both files are made afresh; when the score file cannot be
        // written, the name file is left alone and the next start tries again.
        if (services_.files.replaceTexts({{scoreFile, numberItemLine(0)}}) != SaveResult::Saved)
            return;
        s_.fileNo = freeFile();
        RemakeNameFile(services_.files.readText(nameFile));
        return;
    }
    s_.recordScore = *score;

    const auto nameText = services_.files.readText(nameFile);
    const auto name = nameText ? readNameItem(*nameText) : std::nullopt;
    if (!name) {
        // The score that was read is kept on disk too: only the name file
        // is made afresh.
        s_.fileNo = freeFile();
        if (lock.held)
            RemakeNameFile(nameText);
        return;
    }
    s_.recordName = *name;
    form_.setCaption(RecordCaption());
}

// Another copy of the program in this folder may have saved a record since
// this one started. One no lower than the won score is the record: this
// copy takes it as its own, with its holder's name.
bool Form1::TakeRecordOnDisk(double score)
{
    const auto saved = SavedScore();
    if (!saved || textToNumber(*saved) < score)
        return false;
    s_.recordScore = *saved;
    s_.recordName = SavedName().value_or("");
    form_.setCaption(RecordCaption());
    return true;
}

// Both files are written, or neither: a new score never stands on disk
// beside an older holder's name because the name could not be saved. A
// score file that cannot be read may hold a higher record: it is kept.
SaveResult Form1::SaveRecord(double score, const std::string& name)
{
    TextFiles& files = services_.files;
    if (Unreadable(scoreFile, files.readText(scoreFile)))
        return SaveResult::Refused;
    return files.replaceTexts({{scoreFile, numberItemLine(score)}, {nameFile, textItemLine(name)}});
}

void Form1::NewRecord()
{
    const double record = textToNumber(s_.recordScore);
    const double score = textToNumber(txtResult.text());
    if (!(record < score))
        return;
    {
        const auto lock = LockRecord(LockWait::Moment);
        if (TakeRecordOnDisk(score))
            return;
    }
    // No lock is held while the name is typed, and nothing is written
    // before it is known: a copy killed meanwhile leaves the old pair. The
    // box opens holding the name of the child a class list named, which the
    // child may keep or change; the guest and a game without a list start
    // from an empty box.
    const std::string offered = player_.guest ? std::string() : player_.name;
    const std::string name = storedName(services_.dialogs.inputBox(
        "Новый король игры, введите Ваше имя", "Ура новому королю игры!!!", offered));
    // The lock is held for the reading and the writing alone, never while a
    // message is open: another copy saving meanwhile is kept waiting for no
    // longer than the files take.
    enum class Outcome { Saved, Beaten, Busy, DiskFull, Refused } outcome;
    {
        const auto lock = LockRecord(LockWait::Long);
        if (lock.busy) {
            outcome = Outcome::Busy;
        } else if (!lock.held) {
            outcome = Outcome::Refused;
        } else if (TakeRecordOnDisk(score)) {
            outcome = Outcome::Beaten;
        } else {
            const SaveResult saved = SaveRecord(score, name);
            outcome = saved == SaveResult::Saved ? Outcome::Saved
                : saved == SaveResult::DiskFull  ? Outcome::DiskFull
                                                 : Outcome::Refused;
        }
    }
    if (outcome == Outcome::Beaten) {
        ShowMessage("Рекорд не сохранён: пока вводилось имя, в этой папке записан рекорд выше.");
        return;
    }
    // A record that could not be saved is no record: the one in memory and
    // in the caption stays the one on disk.
    if (outcome == Outcome::Saved) {
        s_.recordScore = txtResult.text();
        s_.recordName = name;
        form_.setCaption(RecordCaption());
    } else if (outcome == Outcome::Busy) {
        ShowMessage("Рекорд не удалось сохранить: в этой папке сейчас сохраняет рекорд другая копия игры.");
    } else if (outcome == Outcome::DiskFull) {
        ShowMessage("Рекорд не удалось сохранить: на диске нет места.");
    } else {
        ShowMessage("Рекорд не удалось сохранить: файл рекорда недоступен для записи.");
    }
}

}  // namespace tivirim
