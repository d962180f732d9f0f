// A year of a child's play written by the journal's own writer, for the
// benchmarks of the progress program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "grid/square_table.h"
#include "journal/journal.h"

namespace tivirim::bench {

// Builds a synthetic journal file whose content is drawn from one seeded generator, so the order
// of the draws decides what every later line holds. writeYear walks through days, rounds and
// games, fills an entry for each answer and closes each game with an End entry. Writer formats and
// counts these entries, and hands the text to the stream in large blocks. The last block is
// written only when the Writer is destroyed.
inline std::string squareName(std::mt19937_64& rng)
{
    return squareTable()[rng() % 64].normalName;
}

struct Writer {
    std::ofstream out;
    std::string buffer;
    std::int64_t lines = 0;
    void line(const journal::Entry& e)
    {
        buffer += journal::formatLine(e);
        ++lines;
        if (buffer.size() > (1 << 20)) {
            out << buffer;
            buffer.clear();
        }
    }
    // The destructor body runs before the members are destroyed, so the stream is still open for
    // the remaining text.
    ~Writer() { out << buffer; }
};

// A year of play from 1 January 2026, rounds a day and, unless told not
// to, one more every fifth day: each round three games of «Нажми на поле», two of «Белое-Чёрное»
// and a tour.
inline std::int64_t writeYear(const std::string& path, int days, int rounds, std::uint64_t seed,
                              bool moreEveryFifthDay = true)
{
    std::mt19937_64 rng(seed);
    Writer w{std::ofstream(path, std::ios::binary), {}, 0};
    // Written past the buffer, so it must come before the first block is flushed; it is also not
    // counted in lines.
    w.out << journal::headerLine();
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 1;
    int day = 1;
    for (int d = 0; d < days; ++d) {
        int second = 0;
        int minute = 0;
        int hour = 15;
        // Each call moves the day's clock on by 1 to 5 seconds and carries: 15:59:58 plus 4 gives
        // 16:00:02. The hour passed on is held at 23.
        auto now = [&] {
            second += 1 + int(rng() % 5);
            minute += second / 60;
            second %= 60;
            hour += minute / 60;
            minute %= 60;
            return journal::formatTime(2026, month, day, std::min(hour, 23), minute, second, int(rng() % 1000), 180);
        };
        // The condition adds 0 or 1: with rounds at 1, days 0, 5 and 10 get two rounds.
        for (int r = 0; r < rounds + (moreEveryFifthDay && d % 5 == 0); ++r) {
            for (int g = 0; g < 6; ++g) {
                journal::Entry e;
                char id[17];
                std::snprintf(id, sizeof id, "%016llx", (unsigned long long)rng());
                e.gameId = id;
                e.game = g < 3 ? journal::Game::Click : g < 5 ? journal::Game::Colour : journal::Game::Tour;
                e.level = 1 + int(rng() % 10);
                e.distance = e.game == journal::Game::Tour ? 64 : 20;
                // The draw happens for Click games only, because of the short circuit; reordering
                // the operands would shift all later draws.
                e.turned = e.game == journal::Game::Click && rng() % 3 == 0;
                e.labels = rng() % 2;
                const int answers = e.game == journal::Game::Click ? 20 : e.game == journal::Game::Colour ? 10 : 24;
                const Square* knight = &squareTable()[rng() % 64];
                for (int a = 0; a < answers; ++a) {
                    e.time = now();
                    e.right = rng() % 100 < 85;
                    e.ms = 400 + std::int64_t(rng() % 6000);
                    if (e.game == journal::Game::Tour) {
                        static const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
                        const Square* next = nullptr;
                        const std::uint64_t first = rng();
                        // Tries the jumps in turn from a random one, wrapping round. From column
                        // 1, row 1 with first % 8 at 3, five jumps leave the board and {1, 2}
                        // lands on column 2, row 3. Every square has at least one such jump, so
                        // next is set.
                        for (std::uint64_t k = 0; k < 8 && !next; ++k) {
                            const int* j = jumps[(first + k) % 8];
                            const int c = knight->column + j[0], row = knight->row + j[1];
                            if (c >= 1 && c <= 8 && row >= 1 && row <= 8)
                                next = &squareAt(c, row);
                        }
                        e.target = knight->normalName;
                        e.answer = e.answerSquare = e.right ? next->normalName : squareName(rng);
                        // After a wrong answer the knight stays, so the next target is the same
                        // square.
                        if (e.right)
                            knight = next;
                    } else if (e.game == journal::Game::Colour) {
                        e.target = squareName(rng);
                        e.answer = rng() % 2 ? journal::lightAnswer : journal::darkAnswer;
                        e.answerSquare.clear();
                    } else {
                        e.target = squareName(rng);
                        e.answer = e.right ? e.target : squareName(rng);
                        e.answerSquare = e.answer;
                    }
                    w.line(e);
                }
                // The copy keeps the game's id, kind, level and distance.
                journal::Entry end = e;
                end.event = journal::Event::End;
                end.time = now();
                end.target = end.answer = end.answerSquare = "";
                end.end = journal::End::Wrong;
                end.score = double(rng() % 200);
                end.path = int(rng() % 40);
                w.line(end);
            }
        }
        if (++day > monthDays[month - 1]) {
            day = 1;
            month = month % 12 + 1;
        }
    }
    // One more for the header: a single day of one round gives 60 + 20 + 24 answers, 6 ends and
    // the header, 111.
    return w.lines + 1;
}

}  // namespace tivirim::bench
