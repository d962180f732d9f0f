// Every text the progress program says of a folder it has read.
#include <string>
#include <vector>

#include "progress/reading.h"

namespace tivirim::progress {

namespace {

// A text that ends in a full stop is a whole line of the report; one that ends in a colon and a
// space is finished by reportText, which adds the number or names and the full stop.
const char* const missing =
    "Папка не найдена или не открывается: её могли переименовать, перенести или закрыть "
    "к ней доступ. Выберите папку ещё раз.";
const char* const noJournal =
    "Журнала ещё нет: он появится, когда в этой папке сыграют в Тивирим.";
const char* const noPlayers =
    "В этой папке нет папок игроков. Выберите папку игрока или папку класса, в которой "
    "лежат папки игроков.";
// Joined in front of what failureText gives, so those texts begin in lower case and carry their
// own full stop.
const char* const unreadablePrefix = "Журнал не удалось прочитать: ";
const char* const noRight =
    "у вас нет права его читать. Попросите того, кто настраивал компьютер, открыть вам "
    "доступ к файлу journal.csv.";
const char* const isFolder =
    "на месте файла journal.csv здесь папка. Переименуйте её, и игра заведёт журнал заново.";
const char* const notAFile =
    "на месте файла journal.csv здесь канал или устройство, а не обычный файл.";
const char* const linkLoop =
    "journal.csv — это ссылка, которая ведёт по кругу.";
const char* const readError =
    "ошибка чтения с диска или по сети. Проверьте подключение и откройте папку ещё раз.";
const char* const skippedLines = "Пропущено строк, которые не удалось прочитать: ";
const char* const tornLine =
    "Последняя строка журнала оборвана: видимо, игру остановили, когда она её записывала.";
const char* const notWritable =
    "В эту папку нельзя записывать: игра не сможет вести здесь журнал. Чтобы журнал "
    "вёлся, дайте игроку право записи в эту папку.";
const char* const unwritablePlayers =
    "Папок игроков, в которые нельзя записывать (игра не сможет вести в них журнал): ";
const char* const unreadablePlayers = "Журналов игроков, которые не удалось прочитать: ";
const char* const cancelled = "Чтение остановлено: показано то, что успели прочитать.";
const char* const notAFolder =
    "Выбран файл, а не папка. Выберите папку, в которой лежит журнал, или папку класса.";
const char* const notPlayedPlayers = "Ещё не играли: ";
const char* const repeatedLines =
    "Пропущено строк повторённых игр (журнал, видимо, скопирован сам в себя или в него дописана "
    "его же копия): ";
// The count stands between this and futureLinesEnd, which brings the closing full stop, so
// reportText adds none here as it does after the other counts.
const char* const futureLinesBegin = "Отложено строк с датой в будущем: ";
const char* const futureLinesEnd = " — видимо, часы компьютера были выставлены неверно.";
// A list of names says this many, then how many more.
constexpr std::size_t namesSaid = 10;

const char* const notPlayedNote = "ещё не играл";
const char* const unreadableNote = "журнал не прочитан: ";

// The long wording, for the end of a report line. There is no default label, so a compiler that
// warns of unhandled enumerators can point here when a ReadFailure is added; until it has a case,
// such a value gets the general read error text.
const char* failureText(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::NoRight:
        return noRight;
    case ReadFailure::Folder:
        return isFolder;
    case ReadFailure::NotAFile:
        return notAFile;
    case ReadFailure::LinkLoop:
        return linkLoop;
    case ReadFailure::None:
    case ReadFailure::ReadError:
        break;
    }
    return readError;
}

// The short wording for a table's note: no full stop and no advice. Its cases match those of
// failureText, so a new ReadFailure needs a text in both.
const char* failureNote(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::NoRight:
        return "нет права читать";
    case ReadFailure::Folder:
        return "на месте журнала папка";
    case ReadFailure::NotAFile:
        return "журнал — не обычный файл";
    case ReadFailure::LinkLoop:
        return "ссылка по кругу";
    case ReadFailure::None:
    case ReadFailure::ReadError:
        break;
    }
    return "ошибка чтения";
}

// «Аня, Боря» or, past ten, the first ten «и ещё 3».
std::string namesText(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < namesSaid; ++i) {
        if (i > 0)
            text += ", ";
        text += names[i];
    }
    // Thirteen names give ten and «и ещё 3»; exactly ten give no tail. The test also keeps the
    // unsigned subtraction from wrapping round on a short list.
    if (names.size() > namesSaid)
        text += " и ещё " + std::to_string(names.size() - namesSaid);
    return text;
}

}  // namespace

std::string rowNote(const ClassRow& row)
{
    switch (row.report.state) {
    case FolderState::NoJournal:
        return notPlayedNote;
    case FolderState::Unreadable:
        // One side has to be a std::string, since two C strings can't be joined with +.
        return std::string(unreadableNote) + failureNote(row.report.failure);
    default:
        return {};
    }
}

std::string reportText(const ReadReport& report)
{
    // Lines are gathered in the order they are shown: the state first, then what was left out of
    // the journal, then folders and players, and the stop last.
    std::vector<std::string> said;
    switch (report.state) {
    case FolderState::Missing:
        return missing;  // nothing else is known of a folder that isn't there
    case FolderState::NotAFolder:
        // Returned at once, as for a missing folder, so counts and the folder's writability aren't
        // mentioned.
        return notAFolder;
    case FolderState::NoPlayers:
        said.push_back(noPlayers);
        break;
    case FolderState::NoJournal:
        said.push_back(noJournal);
        break;
    case FolderState::Unreadable:
        said.push_back(std::string(unreadablePrefix) + failureText(report.failure));
        break;
    case FolderState::Read:
        break;
    }
    // From here on each line depends on its own field and not on the state, so a folder with no
    // journal that can't be written to gets both lines.
    if (report.counts.skipped > 0)
        said.push_back(skippedLines + std::to_string(report.counts.skipped) + ".");
    if (report.counts.tornLastLine)
        said.push_back(tornLine);
    if (report.repeatedLines > 0)
        said.push_back(repeatedLines + std::to_string(report.repeatedLines) + ".");
    if (report.futureLines > 0)
        said.push_back(futureLinesBegin + std::to_string(report.futureLines) + futureLinesEnd);
    if (!report.folderWritable)
        said.push_back(notWritable);
    // The count decides whether the line is said; the names are an extra, and without them the
    // brackets are left out too. Twelve journals with twelve names give «12», then ten names «и
    // ещё 2» in brackets.
    if (report.unreadableJournals > 0) {
        std::string text = unreadablePlayers + std::to_string(report.unreadableJournals);
        if (!report.unreadable.empty())
            text += " (" + namesText(report.unreadable) + ")";
        said.push_back(text + ".");
    }
    if (!report.notPlayed.empty())
        said.push_back(notPlayedPlayers + namesText(report.notPlayed) + ".");
    if (report.unwritableFolders > 0)
        said.push_back(unwritablePlayers + std::to_string(report.unwritableFolders) + ".");
    if (report.cancelled)
        said.push_back(cancelled);
    std::string text;
    for (const std::string& s : said) {
        // The break goes between lines only, so there is none at the end, and a folder read with
        // nothing to tell gives an empty string.
        if (!text.empty())
            text += '\n';
        text += s;
    }
    return text;
}

}  // namespace tivirim::progress
