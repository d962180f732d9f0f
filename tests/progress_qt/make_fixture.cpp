// Writes the window tests' fixtures with the journal's own writer: a class
// of three players' folders, each with a journal.csv, and one player who
// played a fortnight, for the README's picture. Run it to remake
// tests/progress_qt/fixtures (the files are kept in the tree, so that a
// reader can see what the tests read):
//   progress_qt_fixture tests/progress_qt/fixtures
//
// What the tests rely on:
//   Аня    5 games on 14–17 Dec. «Нажми на поле» as the board stands: e4
//          asked twice, wrong both times; d5 asked twice, right both times
//          (1200 and 1000 ms); a1, h8, c3 right once. Turned: the square
//          named h8 (in a1's place) wrong once, a1 (in h8's place) right.
//          «Белое-Чёрное»: c3 wrong. The tour: 10 squares from a1 to e2.
//   Борис  3 games on 15–17 Dec, level 2: b2 wrong 2 of 3, g7 wrong 1 of 2.
//   Вера   1 game of «Белое-Чёрное» on 18 Dec, all right; then a line that
//          is no entry and a torn last line.
// And player/Маша: seeded play of all three games over 12 days, mistakes
// most often on the e and d files and the middle ranks, fewer day by day.
//
// With --class, a class of 25 for looking at the window (no test reads
// it): seeded play over December of children who learn at their own pace,
// some of one game only, a d/e mixer, one who hasn't played yet, one whose
// journal can't be read, one journal copied onto itself, one line from a
// PC with a wrong clock, and a stray record.dat at the class's top:
//   progress_qt_fixture --class FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "journal/journal.h"

namespace j = tivirim::journal;

namespace {

struct Game {
    Game(std::string id, j::Game game, int level, bool turned, int day, int hour, int minute)
        : id(std::move(id)), game(game), level(level), turned(turned), day(day), hour(hour), minute(minute)
    {
    }

    std::string id;
    j::Game game;
    int level;
    bool turned;
    int day;     // of December 2026
    int hour;
    int minute;
    int second = 0;
    std::vector<j::Entry> lines;

    j::Entry entry(j::Event event)
    {
        j::Entry e;
        e.gameId = id;
        e.game = game;
        e.level = level;
        e.distance = 3;
        e.turned = turned;
        e.labels = true;
        e.event = event;
        const int at = hour * 3600 + minute * 60 + second;
        e.time = j::formatTime(2026, 12, day, at / 3600, at / 60 % 60, at % 60, 0, 180);
        return e;
    }

    // An answer ms after the one before.
    Game& answer(const std::string& target, const std::string& answer, const std::string& square, bool right,
                 std::int64_t ms)
    {
        second += int(ms / 1000) + 1;
        j::Entry e = entry(j::Event::Answer);
        e.target = target;
        e.answer = answer;
        e.answerSquare = square;
        e.right = right;
        e.ms = ms;
        lines.push_back(e);
        return *this;
    }

    Game& end(j::End how, double score, int path = 0)
    {
        second += 1;
        j::Entry e = entry(j::Event::End);
        e.end = how;
        e.score = score;
        e.path = path;
        lines.push_back(e);
        return *this;
    }
};

void write(const std::filesystem::path& folder, const std::vector<Game>& games, const std::string& tail = {})
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / j::fileName, std::ios::binary | std::ios::trunc);
    out << j::headerLine();
    for (const Game& game : games)
        for (const j::Entry& e : game.lines)
            out << j::formatLine(e);
    out << tail;
}

// Draws from a seeded generator by its raw output, the same on every
// standard library.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // 0 <= n < count
    int below(int count) { return int(engine_() % std::uint32_t(count)); }
    bool chance(double p) { return double(engine_() % 1000000u) < p * 1000000.0; }

private:
    std::mt19937 engine_;
};

std::string nameOf(int column, int row)
{
    return {char('a' + column), char('1' + row)};
}

std::string turnedOf(int column, int row)
{
    return nameOf(7 - column, 7 - row);
}

// How hard a square is to find: the middle files and ranks the hardest.
double hardness(int column, int row)
{
    const double across = column == 3 || column == 4 ? 0.5 : column == 2 || column == 5 ? 0.3 : 0.1;
    const double up = row >= 2 && row <= 5 ? 0.35 : 0.1;
    return across * up * 2.4;
}

std::vector<Game> fortnight()
{
    Dice dice(20261224);
    std::vector<Game> games;
    int number = 0;
    const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int d = 0; d < 12; ++d) {
        const int day = 5 + d;
        const double learnt = 1.0 - 0.06 * d;  // mistakes grow rarer
        const int sessions = 2 + dice.below(3);
        for (int s = 0; s < sessions; ++s) {
            const bool turned = d >= 4 && s % 2 == 1;
            char id[17];
            std::snprintf(id, sizeof id, "d%015d", ++number);
            const int kind = s == sessions - 1 && d % 3 == 2 ? 2 : s == 0 && d % 2 == 1 ? 1 : 0;
            Game g(id, kind == 0 ? j::Game::Click : kind == 1 ? j::Game::Colour : j::Game::Tour, 1 + d / 4, turned,
                   day, 16 + s / 2, (s % 2) * 25);
            int score = 0;
            if (kind == 0) {
                for (int a = 0; a < 40; ++a) {
                    const int column = dice.below(8);
                    const int row = dice.below(8);
                    const bool right = !dice.chance(hardness(column, row) * learnt * (turned ? 1.6 : 1.0));
                    const std::int64_t ms =
                        600 + dice.below(900) + std::int64_t(hardness(column, row) * 9000 * learnt) + (turned ? 900 : 0);
                    // The child names squares by the board's names; the
                    // square clicked is named by its place.
                    const std::string target = turned ? turnedOf(column, row) : nameOf(column, row);
                    const int wrongColumn = (column + 1) % 8;
                    const std::string place = right ? nameOf(column, row) : nameOf(wrongColumn, row);
                    const std::string said = turned ? turnedOf(right ? column : wrongColumn, row) : place;
                    g.answer(target, said, place, right, ms);
                    if (!right)
                        break;
                    ++score;
                }
                g.end(score == 40 ? j::End::Won : j::End::Wrong, score);
            } else if (kind == 1) {
                for (int a = 0; a < 30; ++a) {
                    const int column = dice.below(8);
                    const int row = dice.below(8);
                    const bool dark = (column + row) % 2 == 0;
                    const bool right = !dice.chance(0.12 * learnt + (column == 7 ? 0.1 : 0.0));
                    const bool saidDark = right ? dark : !dark;
                    g.answer(nameOf(column, row), saidDark ? j::darkAnswer : j::lightAnswer, "", right,
                             700 + dice.below(1500));
                    if (!right)
                        break;
                    ++score;
                }
                g.end(score == 30 ? j::End::Won : j::End::Wrong, score);
            } else {
                bool seen[8][8] = {};
                int column = 0;
                int row = 0;
                seen[0][0] = true;
                const int length = 14 + d * 2 + dice.below(6);
                int moves = 0;
                for (; moves < length; ++moves) {
                    int options[8];
                    int count = 0;
                    for (int k = 0; k < 8; ++k) {
                        const int c = column + knight[k][0];
                        const int r = row + knight[k][1];
                        if (c >= 0 && c < 8 && r >= 0 && r < 8 && !seen[c][r])
                            options[count++] = k;
                    }
                    if (count == 0)
                        break;
                    // Warnsdorff's rule, mostly: the square with the fewest ways on.
                    int best = options[dice.below(count)];
                    if (!dice.chance(0.15)) {
                        int fewest = 9;
                        for (int i = 0; i < count; ++i) {
                            const int c = column + knight[options[i]][0];
                            const int r = row + knight[options[i]][1];
                            int ways = 0;
                            for (int k = 0; k < 8; ++k) {
                                const int c2 = c + knight[k][0];
                                const int r2 = r + knight[k][1];
                                ways += c2 >= 0 && c2 < 8 && r2 >= 0 && r2 < 8 && !seen[c2][r2];
                            }
                            if (ways < fewest) {
                                fewest = ways;
                                best = options[i];
                            }
                        }
                    }
                    const int c = column + knight[best][0];
                    const int r = row + knight[best][1];
                    g.answer(nameOf(column, row), nameOf(c, r), nameOf(c, r), true, 1500 + dice.below(3000));
                    seen[c][r] = true;
                    column = c;
                    row = r;
                }
                g.end(j::End::Caught, moves, moves + 1);
            }
            games.push_back(g);
        }
    }
    return games;
}


// A child of the class: play on some of December's days, mistakes by the
// child's own skill (0 none, 1 many) and fewer as the month goes; kinds:
// which games the child plays (1 click, 2 light/dark, 4 tour); mixer: the
// d and e files taken for each other.
std::vector<Game> pupil(unsigned seed, double skill, int kinds, int firstDay, int days, bool mixer)
{
    Dice dice(seed);
    std::vector<Game> games;
    int number = 0;
    for (int d = 0; d < days; ++d) {
        const int day = firstDay + d * (31 - firstDay) / std::max(1, days);
        const double learnt = 1.0 - 0.5 * double(d) / double(std::max(1, days));
        const int sessions = 1 + dice.below(3);
        for (int s = 0; s < sessions; ++s) {
            int kind = dice.below(3);
            while (!(kinds & (1 << kind)))
                kind = (kind + 1) % 3;
            char id[17];
            std::snprintf(id, sizeof id, "%04x%012x", seed & 0xffffu, unsigned(++number));
            const bool turned = kind == 0 && dice.chance(0.3);
            Game g(id, kind == 0 ? j::Game::Click : kind == 1 ? j::Game::Colour : j::Game::Tour, 1 + d * 3 / std::max(1, days),
                   turned, day, 10 + s, dice.below(50));
            int score = 0;
            if (kind == 0) {
                for (int a = 0; a < 40; ++a) {
                    const int column = dice.below(8);
                    const int row = dice.below(8);
                    const bool de = mixer && (column == 3 || column == 4);
                    const double miss = de ? 0.7 : hardness(column, row) * skill * learnt * (turned ? 1.5 : 1.0);
                    const bool right = !dice.chance(miss);
                    const std::int64_t ms = 700 + dice.below(900) + std::int64_t(hardness(column, row) * 8000 * skill);
                    const std::string target = turned ? turnedOf(column, row) : nameOf(column, row);
                    const int wrongColumn = de ? 7 - column : (column + 1) % 8;
                    const std::string place = right ? nameOf(column, row) : nameOf(wrongColumn, row);
                    const std::string said = turned ? turnedOf(right ? column : wrongColumn, row) : place;
                    g.answer(target, said, place, right, ms);
                    if (!right)
                        break;
                    ++score;
                }
                g.end(score == 40 ? j::End::Won : j::End::Wrong, score);
            } else if (kind == 1) {
                for (int a = 0; a < 30; ++a) {
                    const int column = dice.below(8);
                    const int row = dice.below(8);
                    const bool dark = (column + row) % 2 == 0;
                    const bool right = !dice.chance(0.2 * skill * learnt);
                    g.answer(nameOf(column, row), (right ? dark : !dark) ? j::darkAnswer : j::lightAnswer, "", right,
                             800 + dice.below(1500));
                    if (!right)
                        break;
                    ++score;
                }
                g.end(score == 30 ? j::End::Won : j::End::Wrong, score);
            } else {
                const char* path[] = {"a1", "b3", "c5", "d7", "f8", "h7", "g5", "h3", "g1", "e2", "c1", "a2", "b4", "a6"};
                const int length = 4 + dice.below(10);
                for (int i = 1; i < length; ++i)
                    g.answer(path[i - 1], path[i], path[i], true, 1500 + dice.below(2500));
                g.end(j::End::Caught, length - 1, length);
            }
            games.push_back(g);
        }
    }
    return games;
}

void writeClass(const std::filesystem::path& root)
{
    const char* names[] = {"Алиса", "Богдан", "Варя", "Глеб", "Даша", "Егор", "Женя", "Зоя", "Илья", "Кирилл",
                           "Лена", "Миша", "Ника", "Олег", "Полина", "Рома", "Соня", "Тимур", "Ульяна", "Фёдор",
                           "Юля", "Яна", "Артём", "Ева", "Матвей"};
    for (int i = 0; i < 25; ++i) {
        const std::string name = names[i];
        const std::filesystem::path folder = root / std::filesystem::u8path(name);
        if (name == "Тимур") {  // hasn't played yet
            std::filesystem::create_directories(folder);
            continue;
        }
        if (name == "Юля") {  // journal.csv is a folder: can't be read
            std::filesystem::create_directories(folder / j::fileName);
            continue;
        }
        const double skill = 0.2 + 0.07 * double((i * 7) % 12);
        const int kinds = name == "Варя" ? 2 : name == "Олег" || name == "Глеб" ? 1 : 7;
        const int days = name == "Глеб" ? 20 : 3 + (i * 5) % 14;
        std::vector<Game> games = pupil(1000u + unsigned(i), skill, kinds, 1 + i % 6, days, name == "Глеб");
        std::string tail;
        if (name == "Рома") {  // one game from a PC whose clock says 2031
            Game late("f000000000000099", j::Game::Click, 1, false, 19, 10, 0);
            late.answer("a1", "a1", "a1", true, 900).end(j::End::Wrong, 1);
            for (j::Entry& e : late.lines)
                e.time = j::formatTime(2031, 12, 19, 10, 0, 0, 0, 180);
            games.push_back(late);
        }
        write(folder, games);
        if (name == "Кирилл") {  // copied onto itself: cat j.csv j.csv
            std::ifstream in(folder / j::fileName, std::ios::binary);
            const std::string once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream(folder / j::fileName, std::ios::binary | std::ios::app) << once;
        }
    }
    std::ofstream(root / "record.dat", std::ios::binary) << "stray";
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--class") {
        writeClass(std::filesystem::u8path(argv[2]));
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--class] FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path fixtures = std::filesystem::u8path(argv[1]);
    const std::filesystem::path root = fixtures / "class";
    using E = j::End;
    const auto click = j::Game::Click;
    const auto colour = j::Game::Colour;
    const auto tour = j::Game::Tour;

    std::vector<Game> anya;
    anya.push_back(Game{"a000000000000001", click, 1, false, 14, 10, 0}
                       .answer("d5", "d5", "d5", true, 1200)
                       .answer("a1", "a1", "a1", true, 900)
                       .answer("h8", "h8", "h8", true, 1500)
                       .answer("e4", "e5", "e5", false, 3000)
                       .end(E::Wrong, 3));
    anya.push_back(Game{"a000000000000002", click, 1, false, 15, 10, 0}
                       .answer("d5", "d5", "d5", true, 1000)
                       .answer("c3", "c3", "c3", true, 2000)
                       .answer("e4", "f4", "f4", false, 2500)
                       .end(E::Wrong, 2));
    // Turned: the child answers by the turned names; the square clicked is
    // named by its place.
    anya.push_back(Game{"a000000000000003", click, 1, true, 16, 9, 30}
                       .answer("a1", "a1", "h8", true, 1800)
                       .answer("h8", "g8", "b1", false, 4000)
                       .end(E::Wrong, 1));
    anya.push_back(Game{"a000000000000004", colour, 1, false, 16, 9, 40}
                       .answer("a1", j::darkAnswer, "", true, 1100)
                       .answer("b1", j::lightAnswer, "", true, 1300)
                       .answer("c3", j::lightAnswer, "", false, 2100)
                       .end(E::Wrong, 2));
    {
        Game g{"a000000000000005", tour, 1, false, 17, 11, 0};
        const char* path[] = {"a1", "b3", "c5", "d7", "f8", "h7", "g5", "h3", "g1", "e2"};
        for (int i = 1; i < 10; ++i)
            g.answer(path[i - 1], path[i], path[i], true, 1500 + 100 * i);
        g.end(E::Caught, 9, 10);
        anya.push_back(g);
    }
    write(root / "Аня", anya);

    std::vector<Game> boris;
    boris.push_back(Game{"b000000000000001", click, 2, false, 15, 17, 0}.answer("b2", "c2", "c2", false, 2600).end(E::Wrong, 0));
    boris.push_back(Game{"b000000000000002", click, 2, false, 16, 17, 0}
                        .answer("a1", "a1", "a1", true, 800)
                        .answer("b2", "b2", "b2", true, 1500)
                        .answer("g7", "g6", "g6", false, 3100)
                        .end(E::Wrong, 2));
    boris.push_back(Game{"b000000000000003", click, 2, false, 17, 17, 0}
                        .answer("g7", "g7", "g7", true, 2000)
                        .answer("b2", "b3", "b3", false, 2200)
                        .end(E::Wrong, 1));
    write(root / "Борис", boris);

    std::vector<Game> vera;
    vera.push_back(Game{"c000000000000001", colour, 1, false, 18, 12, 0}
                       .answer("h1", j::lightAnswer, "", true, 900)
                       .answer("a8", j::lightAnswer, "", true, 1000)
                       .end(E::Exit, 2));
    write(root / "Вера", vera, "это не строка журнала\r\nc000000000000002,2026-12-18T12:05:00.000+03:00,colour,1,3");
    write(fixtures / "player" / "Маша", fortnight());
    return 0;
}
