// Long seeded random play over the whole input surface of the window: the
// in-memory toolkit for the controls, the real record files in a temporary
// working directory. After every event the game state is checked; after
// every record dialog, every program start and at the end, the files too.
//
// A failure names its seed and event and lists the events before it;
// TIVIRIM_SEED=<seed>[,<seed>...] replays only the given seeds.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "record/record_items.h"
#include "shell/form1.h"
#include "record/record_files.h"
#include "tests/fake_toolkit.h"
#include "tests/working_folder.h"

namespace tivirim::testing {
namespace {

constexpr int eventsPerRun = 45'000;

std::vector<std::uint64_t> seeds()
{
    std::vector<std::uint64_t> list;
    if (const char* given = std::getenv("TIVIRIM_SEED")) {
        std::stringstream in(given);
        for (std::string one; std::getline(in, one, ',');)
            list.push_back(std::strtoull(one.c_str(), nullptr, 0));
    }
    if (list.empty())
        list = {1, 2, 3, 31337, 20240917, 987654321, 4242424242, 0x7469766972696dULL};
    return list;
}

// Texts typed into the boxes.
const std::vector<std::string>& typedTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = {"", "   ", "64", " 64", "-5", "1e9", "abc", "Ход конём"};
        std::string tenThousand;
        while (tenThousand.size() < 10'000)
            tenThousand += "e4 64, ";
        tenThousand.resize(10'000);
        t.push_back(tenThousand);
        return t;
    }();
    return texts;
}

// Answers to the record dialog, with the name as name.dat keeps it: '"' as
// '”', a character outside Windows-1251 as '?'. No answer: cancelled.
struct Answer {
    std::optional<std::string> typed;
    std::string kept;
};

const std::vector<Answer>& answers()
{
    static const std::vector<Answer> list = [] {
        std::vector<Answer> a = {
            {"Маша", "Маша"},
            {"Ivan \"the Great\"", "Ivan ”the Great”"},
            {"Петров, Пётр", "Петров, Пётр"},
            {"Ёжик 😀", "Ёжик ?"},
            {"😀 Ёж", "? Ёж"},
            {"\"", "”"},
            {"", ""},
            {std::nullopt, ""},
        };
        Answer thousand{std::string(), ""};
        for (int i = 0; i < 200; ++i) {  // 1,000 characters
            *thousand.typed += "Я\"z,😀";
            thousand.kept += "Я”z,?";
        }
        a.push_back(thousand);
        return a;
    }();
    return list;
}

const std::string defaultScoreLine = "0\r\n";
const std::string defaultNameLine = "\"НЕИЗВЕСТНЫЙ\"\r\n";
const std::string winText = "Поздравляем! Вы победили!";
const std::string caughtInTourText = "Не получилось! Попробуем ещё раз!";

// A square's place in squareTable(), as square events carry it.
int indexOf(const Square& square) { return static_cast<int>(&square - squareTable().data()); }

bool in(int value, int low, int high) { return value >= low && value <= high; }

bool knightStep(int cellA, int cellB)
{
    const int dc = std::abs(cellA % 8 - cellB % 8);
    const int dr = std::abs(cellA / 8 - cellB / 8);
    return (dc == 1 && dr == 2) || (dc == 2 && dr == 1);
}

bool endsWithLineEnd(const std::string& text)
{
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

// A file's text for a failure message, its line ends made visible.
std::string visible(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

enum class Family { Quiz, Tour, Mixed };
enum class Kind { Square, Button, Scroll, Check, Option, Type, Tick, Clock, Picture, Restart };

struct Event {
    Kind kind;
    std::string name;  // the control
    int a = 0;         // square in squareTable(), scroll value, ticks, minutes, picture present
    int b = 0;         // seconds, typed text
    int answer = -1;   // the record dialog's answer, when one was shown
};

std::string describe(const Event& e)
{
    std::ostringstream out;
    switch (e.kind) {
    case Kind::Square:
        out << "clickSquare(\"" << squareTable()[e.a].normalName << "\")";
        break;
    case Kind::Button:
        out << "click(\"" << e.name << "\")";
        break;
    case Kind::Scroll:
        out << "scrollTo(\"" << e.name << "\", " << e.a << ")";
        break;
    case Kind::Check:
        out << "toggleCheck(\"" << e.name << "\")";
        break;
    case Kind::Option:
        out << "selectOption(\"" << e.name << "\")";
        break;
    case Kind::Type: {
        const std::string& t = typedTexts()[e.b];
        out << "type(\"" << e.name << "\", " << (t.size() > 20 ? "<10,000 characters>" : "\"" + t + "\"") << ")";
        break;
    }
    case Kind::Tick:
        out << "tick(\"" << e.name << "\", " << e.a << ")";
        break;
    case Kind::Clock:
        out << "setClock(" << e.a << ", " << e.b << ")";
        break;
    case Kind::Picture:
        out << "pictureFiles[\"Night.ico\"] = " << (e.a ? "true" : "false");
        break;
    case Kind::Restart:
        out << "restart: a new Form1 on the same files, load()";
        break;
    }
    if (e.answer >= 0) {
        const auto& typed = answers()[e.answer].typed;
        out << "  [record dialog: "
            << (typed ? "\"" + typed->substr(0, 24) + (typed->size() > 24 ? "...\"" : "\"") : "cancelled") << "]";
    }
    return out.str();
}

class RandomPlay : public ::testing::TestWithParam<std::uint64_t> {
protected:
    void TearDown() override { form.reset(); }

    bool play(Family family);
    Event next(Family family);
    void apply(const Event& e);
    enum class Files { Unread, AfterDialog, AfterStart };
    bool holds(Files files);

    void start();
    bool fail(const std::string& what);
    const GameState& g() const { return form->state(); }
    int roll(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    WorkingFolder folder;
    RecordFiles files;
    std::unique_ptr<FakeToolkit> tk;
    std::unique_ptr<Form1> form;
    // The controls the checks read, looked up once per start.
    std::array<FakeButton*, 64> squares{};  // by tour-board cell
    FakeButton* white = nullptr;
    FakeButton* black = nullptr;
    FakeCheckBox* rotate = nullptr;
    FakeTimer* secondsTimer = nullptr;
    FakeTimer* sharkTimer = nullptr;
    std::array<FakeTextBox*, 4> boxes{};
    std::array<FakeImage*, 3> images{};

    std::uint64_t seed = 0;
    std::mt19937_64 rng;
    int index = -1;  // the event being played; -1 before the first, eventsPerRun after the last
    std::array<Event, 32> recent{};  // event i at i % 32

    int minutes = 0, seconds = 0;  // the clock, kept across restarts
    bool nightPresent = true;      // Night.ico in the working directory
    bool knightPicture = true;     // whether the last knight placed got its picture
    bool filesExisted = false;     // whether the last start found the record files
    std::size_t questionsSeen = 0;
    std::vector<std::pair<std::string, std::string>> dialogWrites;  // expected files, per dialog
    std::set<std::pair<std::string, std::string>> written{{defaultScoreLine, defaultNameLine}};
    double bestOnDisk = 0;

    struct {
        int quizWins = 0, fullTours = 0, typedTourWins = 0, catches = 0, dialogs = 0, restarts = 0;
    } seen;
};

// A program start: a new window on the same working directory, loaded.
void RandomPlay::start()
{
    form.reset();
    filesExisted = files.readText("record.dat").has_value();
    tk = std::make_unique<FakeToolkit>();
    tk->pictureFiles["Night.ico"] = nightPresent;
    tk->setClock(minutes, seconds);
    questionsSeen = 0;
    // Each record dialog gets its answer while it is open; the files it
    // should leave are the score in the box and the answered name.
    tk->whileDialogOpen = [this] {
        if (tk->questions.size() == questionsSeen)
            return;  // a message box
        questionsSeen = tk->questions.size();
        const int pick = roll(0, static_cast<int>(answers().size()) - 1);
        tk->answers.push_back(answers()[pick].typed);
        if (index >= 0)
            recent[index % recent.size()].answer = pick;
        const double score = textToNumber(boxes[1]->text());
        dialogWrites.emplace_back(std::to_string(std::llround(score)) + "\r\n",
                                  "\"" + answers()[pick].kept + "\"\r\n");
    };
    form = std::make_unique<Form1>(*tk, tk->services(files));
    for (const Square& sq : squareTable())
        squares[sq.cell] = &tk->button(sq.control);
    white = &tk->button("cmdWhite");
    black = &tk->button("cmdBlack");
    rotate = &tk->check("chkRotate");
    secondsTimer = &tk->tmr("tmrMyTimer");
    sharkTimer = &tk->tmr("tmrMyTimer2");
    boxes = {&tk->text("txtPole"), &tk->text("txtResult"), &tk->text("txtKod"), &tk->text("txtTimer")};
    images = {&tk->img("imgdog"), &tk->img("imgakula"), &tk->img("imgbanan")};
    tk->load();
}

bool RandomPlay::fail(const std::string& what)
{
    std::ostringstream out;
    out << "seed " << seed << ", "
        << (index < 0              ? std::string("the first start")
            : index < eventsPerRun ? "event " + std::to_string(index)
                                   : std::string("the start after the last event"))
        << ": " << what << "\n  state: level " << g().level
        << ", distance " << g().distance << ", stepCount " << g().stepCount << ", tourMode " << g().tourMode
        << ", targetSquare \"" << g().targetSquare << "\", cur " << g().curCol << "," << g().curRow
        << ", new " << g().newCol << "," << g().newRow << ", timers " << secondsTimer->enabled()
        << sharkTimer->enabled() << ", chkRotate " << rotate->value()
        << "\n  last events:";
    const int size = static_cast<int>(recent.size());
    for (int i = std::max(0, index - size + 1); i <= std::min(index, eventsPerRun - 1); ++i)
        out << "\n    " << i << ": " << describe(recent[i % size]);
    ADD_FAILURE() << out.str();
    return false;
}

#define HOLDS(condition) \
    if (!(condition))    \
    return fail(#condition)

// Biased towards play that goes on: a running game is answered rightly more
// often than not, and an idle window often starts a game at a short distance.
Event RandomPlay::next(Family family)
{
    const GameState& s = g();
    const bool tour = s.tourMode == 1;
    const bool running = !s.targetSquare.empty();
    const bool whiteBlack = white->visible();
    static const std::vector<std::string> gameButtons[] = {
        {"cmdStart", "cmdBlackWhite"}, {"cmdEiler"}, {"cmdStart", "cmdBlackWhite", "cmdEiler"}};
    const auto& games = gameButtons[static_cast<int>(family)];

    if (running && roll(0, 99) < 60) {
        if (tour && in(s.curCol, 1, 8) && in(s.curRow, 1, 8)) {
            // Warnsdorff: the free square with the fewest free squares onward.
            auto isFree = [&](int c, int r) {
                return in(c, 1, 8) && in(r, 1, 8) && s.tourBoard(c, r) == 0 && !(c == s.curCol && r == s.curRow);
            };
            static const int steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
            std::vector<int> best;
            int fewest = 9;
            for (const auto& d : steps) {
                const int c = s.curCol + d[0], r = s.curRow + d[1];
                if (!isFree(c, r))
                    continue;
                int onward = 0;
                for (const auto& e : steps)
                    onward += isFree(c + e[0], r + e[1]) ? 1 : 0;
                if (onward < fewest)
                    best.clear(), fewest = onward;
                if (onward == fewest)
                    best.push_back(indexOf(squareAt(c, r)));
            }
            if (!best.empty())
                return {Kind::Square, "", best[roll(0, static_cast<int>(best.size()) - 1)]};
        } else if (!tour && whiteBlack) {
            if (const Square* sq = squareNamed(s.targetSquare))
                return {Kind::Button, sq->dark ? "cmdBlack" : "cmdWhite"};
        } else if (!tour) {
            const std::int16_t turned = rotate->value();
            for (const Square& sq : squareTable())
                if (answeredName(sq, turned) == s.targetSquare)
                    return {Kind::Square, "", indexOf(sq)};
        }
    }
    if (!running) {
        const int r = roll(0, 99);
        if (r < 15)
            return {Kind::Button, games[roll(0, static_cast<int>(games.size()) - 1)]};
        if (r < 25)
            return {Kind::Scroll, "hsbDist", roll(0, 9) < 7 ? 10 : roll(10, 120)};
    }

    const int r = roll(0, 999);
    if (r < 60)
        return {Kind::Square, "", roll(0, 63)};
    if (r < 90)
        return {Kind::Button, roll(0, 1) ? "cmdWhite" : "cmdBlack"};
    if (r < 100)
        return {Kind::Button, games[roll(0, static_cast<int>(games.size()) - 1)]};
    if (r < 120)
        return {Kind::Check, "chkRotate"};
    if (r < 140)
        return {Kind::Option, roll(0, 1) ? "optVkl" : "optVykl"};
    if (r < 155)
        return {Kind::Scroll, "hsbLavel", roll(1, 10)};
    if (r < 170)
        return {Kind::Scroll, "hsbDist", roll(0, 1) ? 10 : roll(10, 120)};
    if (r < 280) {
        static const char* const boxes[] = {"txtPole", "txtResult", "txtKod", "txtTimer"};
        return {Kind::Type, boxes[roll(0, 3)], 0, roll(0, static_cast<int>(typedTexts().size()) - 1)};
    }
    if (r < 600) {
        const int size = roll(0, 99);
        const int n = size < 90 ? roll(1, 20) : size < 97 ? roll(20, 100) : roll(100, 400);
        return {Kind::Tick, roll(0, 2) ? "tmrMyTimer2" : "tmrMyTimer", n};
    }
    if (r < 990) {
        // Any reading, or a jump forward across seconds, minutes and hours.
        const int kind = roll(0, 3);
        if (kind < 2)
            return {Kind::Clock, "", roll(0, 59), roll(0, 59)};
        const int now = minutes * 60 + seconds + (kind == 2 ? 1 : roll(1, 3600));
        return {Kind::Clock, "", now / 60 % 60, now % 60};
    }
    if (r < 997)
        return {Kind::Picture, "", nightPresent ? 0 : 1};
    return {Kind::Restart, ""};
}

void RandomPlay::apply(const Event& e)
{
    switch (e.kind) {
    case Kind::Square:
        tk->click(squareTable()[e.a].control);
        break;
    case Kind::Button:
        tk->click(e.name);
        break;
    case Kind::Scroll:
        tk->scrollTo(e.name, e.a);
        break;
    case Kind::Check:
        tk->toggleCheck(e.name);
        break;
    case Kind::Option:
        tk->selectOption(e.name);
        break;
    case Kind::Type:
        tk->type(e.name, typedTexts()[e.b]);
        break;
    case Kind::Tick:
        tk->tick(e.name, e.a);
        break;
    case Kind::Clock:
        minutes = e.a;
        seconds = e.b;
        tk->setClock(minutes, seconds);
        break;
    case Kind::Picture:
        nightPresent = e.a != 0;
        tk->pictureFiles["Night.ico"] = nightPresent;
        break;
    case Kind::Restart:
        start();
        break;
    }
}

// The invariants after an event; false, with the failure reported, when one
// does not hold.
bool RandomPlay::holds(Files filesToRead)
{
    const GameState& s = g();
    const bool tour = s.tourMode == 1;
    HOLDS(s.tourMode == 0 || s.tourMode == 1);
    HOLDS(in(s.level, 1, 10));
    HOLDS(tour ? s.distance == 64 : in(s.distance, 10, 120));
    HOLDS(tour ? in(s.stepCount, 1, 64) : in(s.stepCount, 0, s.distance));
    HOLDS(in(s.randomCode, 0, 256));
    HOLDS(in(s.nowMinutes, 0, 59) && in(s.nowSeconds, 0, 59));
    HOLDS(in(s.curCol, 0, 9) && in(s.curRow, 0, 9));
    HOLDS(in(s.newCol, 0, 8) && in(s.newRow, 0, 8));
    HOLDS(s.elapsedSeconds >= 0);
    HOLDS(s.msgStyle == 0 || s.msgStyle == 48);
    for (const FakeImage* image : images)
        HOLDS(std::isfinite(image->left()));
    HOLDS(s.targetSquare.empty() || squareNamed(s.targetSquare));
    // After a win, a quiz loss and at start-up the race stands still.
    HOLDS(!s.targetSquare.empty() || (!secondsTimer->enabled() && !sharkTimer->enabled()));

    // The answer buttons show exactly while the board is hidden.
    const bool boardShown = squares[0]->visible();
    HOLDS(white->visible() == !boardShown && black->visible() == !boardShown);

    // The marks: in the tour a move number on every square left, in order of
    // knight's steps up to the knight; otherwise a blank board.
    static const auto numberText = [] {
        std::array<std::string, 65> t;
        for (int n = 0; n <= 64; ++n)
            t[n] = shownNumber(n);
        return t;
    }();
    if (tour)
        HOLDS(in(s.curCol, 1, 8) && in(s.curRow, 1, 8));
    const int knightCell = tour ? TourBoard::cell(s.curCol, s.curRow) : -1;
    std::array<int, 65> cellOfNumber;
    cellOfNumber.fill(-1);
    int numbered = 0;
    for (const Square& sq : squareTable()) {
        const FakeButton& b = *squares[sq.cell];
        HOLDS(b.visible_ == boardShown);
        const int n = s.tourBoard(sq.column, sq.row);
        HOLDS(in(n, 0, 63));
        if (sq.cell == knightCell) {
            HOLDS(n == 0 && b.caption_.empty());
            HOLDS((b.picture != nullptr) == knightPicture);
        } else if (n != 0) {
            HOLDS(tour && b.caption_ == numberText[n] && !b.picture);
            HOLDS(cellOfNumber[n] == -1);
            cellOfNumber[n] = sq.cell;
            ++numbered;
        } else {
            HOLDS(b.caption_.empty() && !b.picture);
        }
    }
    if (tour) {
        HOLDS(numbered == s.stepCount - 1);
        for (int n = 1; n < s.stepCount; ++n)
            HOLDS(knightStep(cellOfNumber[n], n + 1 < s.stepCount ? cellOfNumber[n + 1] : knightCell));
    }

    if (filesToRead == Files::Unread)
        return true;
    // The record files hold a score and a name written together, and the
    // score never drops.
    const auto score = files.readText("record.dat");
    const auto name = files.readText("name.dat");
    HOLDS(score && name);
    HOLDS(endsWithLineEnd(*score) && endsWithLineEnd(*name));
    if (filesToRead == Files::AfterDialog) {
        HOLDS(!dialogWrites.empty());
        const auto& [scoreLine, nameLine] = dialogWrites.back();
        if (*score != scoreLine || *name != nameLine)
            return fail("the record dialog left record.dat " + visible(*score) + " and name.dat " + visible(*name)
                        + ", not " + visible(scoreLine) + " and " + visible(nameLine));
        written.insert(dialogWrites.back());
    }
    HOLDS(written.count({*score, *name}) == 1);
    const auto scoreItem = readFirstItem(*score);
    const auto nameItem = readFirstItem(*name);
    HOLDS(scoreItem && nameItem);
    const double value = textToNumber(*scoreItem);
    HOLDS(filesToRead == Files::AfterDialog ? value > bestOnDisk : value >= bestOnDisk);
    bestOnDisk = value;
    HOLDS(textToNumber(s.recordScore) == value);
    if (filesToRead == Files::AfterStart && filesExisted) {
        HOLDS(s.recordName == *nameItem);
        HOLDS(tk->form().caption() == form->RecordCaption());
    }
    return true;
}

#undef HOLDS

// Plays one seed's run; false when an invariant failed, already reported.
bool RandomPlay::play(Family family)
{
    seed = GetParam();
    rng.seed(seed);
    start();
    if (!holds(Files::AfterStart))
        return false;
    for (index = 0; index < eventsPerRun; ++index) {
        Event& e = recent[index % recent.size()];
        e = next(family);
        tk->messages.clear();
        const std::size_t questionsBefore = tk->questions.size();
        const int loadsBefore = tk->picturesLoaded;
        const bool sharkRunning = sharkTimer->enabled() && !g().targetSquare.empty();
        apply(e);
        if (tk->picturesLoaded != loadsBefore)
            knightPicture = nightPresent;

        for (const auto& m : tk->messages) {
            if (m.text == winText && g().tourMode == 0)
                ++seen.quizWins;
            else if (m.text == winText)
                ++(g().stepCount == 64 ? seen.fullTours : seen.typedTourWins);
            else if (m.text == caughtInTourText)
                ++seen.catches;
        }
        if (e.kind == Kind::Tick && sharkRunning && g().tourMode == 0 && g().targetSquare.empty()
            && tk->messages.empty())
            ++seen.catches;
        const bool dialog = e.kind != Kind::Restart && tk->questions.size() != questionsBefore;
        seen.dialogs += dialog ? 1 : 0;
        seen.restarts += e.kind == Kind::Restart ? 1 : 0;

        if (!holds(e.kind == Kind::Restart ? Files::AfterStart
                   : dialog                ? Files::AfterDialog
                                           : Files::Unread))
            return false;
        for (FakeTextBox* box : boxes)
            box->history.clear();
    }
    start();
    if (!holds(Files::AfterStart))
        return false;
    std::printf("[ seed %llu ] %d events: %d quiz wins, %d full tours, %d tours won by a typed 64, "
                "%d caught by the shark, %d record dialogs, %d restarts, record %g\n",
                static_cast<unsigned long long>(seed), eventsPerRun, seen.quizWins, seen.fullTours,
                seen.typedTourWins, seen.catches, seen.dialogs, seen.restarts, bestOnDisk);
    return true;
}

// The two quiz games, played at random with restarts, keep the game state in
// range, stop the race whenever no square is named, and keep a record on disk
// that was written whole and only grows.
TEST_P(RandomPlay, QuizGames)
{
    if (!play(Family::Quiz))
        return;
    EXPECT_GT(seen.quizWins, 0);
    EXPECT_GT(seen.dialogs, 0);
}

// The knight's tour, played at random, keeps the board's numbers and the
// knight in step with the tour board, and its wins keep the record files whole.
TEST_P(RandomPlay, KnightsTour)
{
    if (!play(Family::Tour))
        return;
    EXPECT_GT(seen.fullTours, 0);
    EXPECT_GT(seen.catches, 0);
}

// All three games mixed, with restarts reading what the last game wrote,
// keep every invariant of the window and the record.
TEST_P(RandomPlay, AllGames)
{
    if (!play(Family::Mixed))
        return;
    EXPECT_GT(seen.quizWins, 0);
    EXPECT_GT(seen.fullTours, 0);
    EXPECT_GT(seen.restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tivirim::testing
