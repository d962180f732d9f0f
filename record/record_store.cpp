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

void Form1::LoadRecord()
{
    s_.fileNo = freeFile();
    const auto scoreText = services_.files.readText(scoreFile);
    const auto score = scoreText ? readFirstItem(*scoreText) : std::nullopt;
    if (!score) {
        // Both files are made afresh; when the score file cannot be
        // written, the name file is left alone and the next start tries again.
        if (!services_.files.replaceText(scoreFile, numberItemLine(0)))
            return;
        s_.fileNo = freeFile();
        services_.files.replaceText(nameFile, textItemLine(unknownHolder));
        return;
    }
    s_.recordScore = *score;

    const auto nameText = services_.files.readText(nameFile);
    const auto name = nameText ? readFirstItem(*nameText) : std::nullopt;
    if (!name) {
        // The score that was read is kept on disk too: only the name file
        // is made afresh.
        s_.fileNo = freeFile();
        services_.files.replaceText(nameFile, textItemLine(unknownHolder));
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
    const bool scoreSaved = services_.files.replaceText(scoreFile, numberItemLine(score));
    s_.recordName = services_.dialogs.inputBox("Новый король игры, введите Ваше имя",
                                               "Ура новому королю игры!!!");
    // A name is never paired on disk with an older score.
    const bool nameSaved
        = scoreSaved && services_.files.replaceText(nameFile, textItemLine(s_.recordName));
    form_.setCaption(RecordCaption());
    if (!nameSaved)
        ShowMessage("Рекорд не удалось сохранить: файл рекорда недоступен для записи.");
}

}  // namespace tivirim
