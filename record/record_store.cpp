// The record: the best score and its holder's name, kept in "record.dat"
// and "name.dat" in the working directory and shown in the window's caption.
#include "record/record_items.h"
#include "shell/form1.h"

namespace tivirim {

namespace {
const char* const scoreFile = "record.dat";
const char* const nameFile = "name.dat";
const char* const unknownHolder = "НЕИЗВЕСТНЫЙ";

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
// it is never replaced.
bool Form1::Unreadable(const std::string& fileName, const std::optional<std::string>& text)
{
    return !text && services_.files.access(fileName).exists;
}

// The default name file, unless a name file is there that cannot be read.
void Form1::RemakeNameFile(const std::optional<std::string>& nameText)
{
    if (!Unreadable(nameFile, nameText))
        services_.files.replaceText(nameFile, textItemLine(unknownHolder));
}

void Form1::LoadRecord()
{
    s_.fileNo = freeFile();
    const auto scoreText = services_.files.readText(scoreFile);
    const auto score = scoreText ? readFirstItem(*scoreText) : std::nullopt;
    if (!score) {
        if (Unreadable(scoreFile, scoreText))
            return;
        // Both files are made afresh; when the score file cannot be
        // written, the name file is left alone and the next start tries again.
        if (!services_.files.replaceText(scoreFile, numberItemLine(0)))
            return;
        s_.fileNo = freeFile();
        RemakeNameFile(services_.files.readText(nameFile));
        return;
    }
    s_.recordScore = *score;

    const auto nameText = services_.files.readText(nameFile);
    const auto name = nameText ? readFirstItem(*nameText) : std::nullopt;
    if (!name) {
        // The score that was read is kept on disk too: only the name file
        // is made afresh.
        s_.fileNo = freeFile();
        RemakeNameFile(nameText);
        return;
    }
    s_.recordName = *name;
    form_.setCaption(RecordCaption());
}

void Form1::NewRecord()
{
    const double record = textToNumber(s_.recordScore);
    const double score = textToNumber(txtResult.text());
    if (!(record < score))
        return;
    s_.recordScore = txtResult.text();
    // Both files are written, or neither: a new score never stands on disk
    // beside an older holder's name because the name could not be saved.
    TextFiles& files = services_.files;
    const bool saveable = !Unreadable(scoreFile, files.readText(scoreFile))
        && files.access(scoreFile).replaceable && files.access(nameFile).replaceable;
    const bool scoreSaved = saveable && files.replaceText(scoreFile, numberItemLine(score));
    s_.recordName = storedName(services_.dialogs.inputBox("Новый король игры, введите Ваше имя",
                                                          "Ура новому королю игры!!!"));
    const bool nameSaved = scoreSaved && files.replaceText(nameFile, textItemLine(s_.recordName));
    form_.setCaption(RecordCaption());
    if (!nameSaved)
        ShowMessage("Рекорд не удалось сохранить: файл рекорда недоступен для записи.");
}

}  // namespace tivirim
