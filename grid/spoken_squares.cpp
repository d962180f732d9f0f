/*
 * Turns a square's name into spoken words, checking its range first so that the file letter
 * indexes one of eight entries.
 */
#include "grid/spoken_squares.h"

namespace tivirim {

std::string spokenSquareName(std::string_view name)
{
    static const char* const files[] = {"а", "бэ", "цэ", "дэ", "е", "эф", "жэ", "аш"};
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return std::string(name);
    return std::string(files[name[0] - 'a']) + ' ' + name[1];
}

}  // namespace tivirim
