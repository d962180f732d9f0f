// The class table's note on a row: a player who has not played yet, or
// why the journal could not be read.
#include <string>

#include "progress/reading.h"

namespace tivirim::progress {

std::string rowNote(const ClassRow& row)
{
    switch (row.report.state) {
    case FolderState::NoJournal:
        return "ещё не играл";
    case FolderState::Unreadable:
        break;
    default:
        return {};
    }
    const char* reason = "ошибка чтения";
    switch (row.report.failure) {
    case ReadFailure::NoRight:
        reason = "нет права читать";
        break;
    case ReadFailure::Folder:
        reason = "на месте журнала папка";
        break;
    case ReadFailure::NotAFile:
        reason = "журнал — не обычный файл";
        break;
    case ReadFailure::LinkLoop:
        reason = "ссылка по кругу";
        break;
    case ReadFailure::None:
    case ReadFailure::ReadError:
        break;
    }
    return std::string("журнал не прочитан: ") + reason;
}

}  // namespace tivirim::progress
