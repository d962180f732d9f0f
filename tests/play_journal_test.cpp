// The play journal as the game writes it: a line for each answer of a game
// in play, in all three games, and one line for its end, however it ends;
// nothing while no game is in play.
#include <functional>

#include "journal/journal.h"
#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

using journal::End;
using journal::Entry;
using journal::Event;
using journal::Game;

class PlayJournalTest : public GameTest {
protected:
    void startQuiz(const char* button, int distance, int level)
    {
        tk.scrollTo("hsbDist", distance);
        tk.scrollTo("hsbLavel", level);
        tk.setClock(0, 0);  // every draw names h8, every tour starts there
        tk.click(button);
    }
    // Every line so far, read back.
    std::vector<Entry> lines()
    {
        std::vector<Entry> entries;
        for (std::string line : tk.journalLines) {
            EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
            line.resize(line.size() - 2);
            auto entry = journal::parseLine(line);
            EXPECT_TRUE(entry) << line;
            if (entry)
                entries.push_back(*entry);
        }
        return entries;
    }
    void expectAnswer(const Entry& e, const std::string& target, const std::string& answer,
                      const std::string& square, bool right, std::int64_t ms)
    {
        EXPECT_EQ(e.event, Event::Answer);
        EXPECT_EQ(e.target, target);
        EXPECT_EQ(e.answer, answer);
        EXPECT_EQ(e.answerSquare, square);
        EXPECT_EQ(e.right, right);
        EXPECT_EQ(e.ms, ms);
    }
};

// «Нажми на поле»: each click with the square to find, the name it answers
// (the turned board's name), the button's own place, right or wrong and
// the time since the draw; a wrong click ends the game with its score and
// path.
TEST_F(PlayJournalTest, ClickGameAnswersAndAWrongEnd)
{
    tk.journalMs = 1000;
    tk.journalTime = "2026-12-24T10:15:30.125+03:00";
    startQuiz("cmdStart", 120, 5);
    tk.journalMs = 2750;
    tk.clickSquare("h8");
    tk.toggleCheck("chkRotate");
    tk.journalMs = 4000;
    tk.clickSquare("a1");  // on the turned board the bottom-left button is h8
    tk.selectOption("optVykl");
    tk.journalMs = 4100;
    tk.clickSquare("b2");
    const auto e = lines();
    ASSERT_EQ(e.size(), 4u);
    expectAnswer(e[0], "h8", "h8", "h8", true, 1750);
    expectAnswer(e[1], "h8", "h8", "a1", true, 1250);
    expectAnswer(e[2], "h8", "g7", "b2", false, 100);
    EXPECT_FALSE(e[0].turned);
    EXPECT_TRUE(e[1].turned);
    EXPECT_TRUE(e[1].labels);
    EXPECT_FALSE(e[2].labels);
    EXPECT_EQ(e[3].event, Event::End);
    EXPECT_EQ(e[3].end, End::Wrong);
    EXPECT_EQ(e[3].path, 3);
    EXPECT_EQ(e[3].score, 10);
    for (const Entry& entry : e) {
        EXPECT_EQ(entry.gameId, FakeToolkit::gameIdOf(1));
        EXPECT_EQ(entry.game, Game::Click);
        EXPECT_EQ(entry.level, 5);
        EXPECT_EQ(entry.distance, 120);
        EXPECT_EQ(entry.time, "2026-12-24T10:15:30.125+03:00");
    }
}

// A won game's end line comes before the message and the record's name box,
// so a kill while they are open keeps it.
TEST_F(PlayJournalTest, WonGameEndsBeforeItsMessage)
{
    startQuiz("cmdStart", 10, 10);
    tk.whileDialogOpen = [this] {
        ASSERT_FALSE(tk.journalLines.empty());
        EXPECT_NE(tk.journalLines.back().find(",end,,,,,,won,90,10\r\n"), std::string::npos);
    };
    tk.answers.push_back(std::string("Аня"));
    for (int k = 0; k < 10; ++k)
        tk.clickSquare("h8");
    const auto e = lines();
    ASSERT_EQ(e.size(), 11u);
    EXPECT_EQ(e.back().end, End::Won);
    EXPECT_EQ(e.back().score, 90);
    EXPECT_EQ(e.back().path, 10);
    EXPECT_FALSE(tk.messages.empty());
}

// «Белое-Чёрное»: the answer is «белое» or «чёрное», with no square clicked.
TEST_F(PlayJournalTest, ColourGameAnswers)
{
    startQuiz("cmdBlackWhite", 120, 3);
    tk.click("cmdBlack");  // h8 is dark
    tk.click("cmdWhite");
    const auto e = lines();
    ASSERT_EQ(e.size(), 3u);
    expectAnswer(e[0], "h8", "чёрное", "", true, 0);
    expectAnswer(e[1], "h8", "белое", "", false, 0);
    EXPECT_EQ(e[0].game, Game::Colour);
    EXPECT_FALSE(e[0].labels);  // the board is hidden
    EXPECT_EQ(e[2].end, End::Wrong);
}

// The tour: each click with the square the knight left and the one clicked;
// a click that is no move is a wrong answer and the tour goes on; the time
// runs from the previous move. The shark's catch ends the tour, and the
// next one is a game of its own.
TEST_F(PlayJournalTest, TourMovesAndTheCatch)
{
    tk.journalMs = 500;
    startQuiz("cmdEiler", 120, 10);
    tk.journalMs = 900;
    tk.clickSquare("a1");
    tk.journalMs = 1500;
    tk.clickSquare("g6");
    tk.journalMs = 1600;
    tk.clickSquare("g6");  // visited
    tk.tick("tmrMyTimer2", 1000);
    std::vector<Entry> e;
    for (const Entry& entry : lines())
        if (entry.gameId == FakeToolkit::gameIdOf(1))
            e.push_back(entry);
    ASSERT_EQ(e.size(), 4u);
    expectAnswer(e[0], "h8", "a1", "a1", false, 400);
    expectAnswer(e[1], "h8", "g6", "g6", true, 1000);
    expectAnswer(e[2], "g6", "g6", "g6", false, 100);
    EXPECT_EQ(e[0].game, Game::Tour);
    EXPECT_EQ(e[0].distance, 64);
    EXPECT_EQ(e[3].end, End::Caught);
    EXPECT_EQ(e[3].path, 2);
    EXPECT_EQ(e[3].gameId, FakeToolkit::gameIdOf(1));
    EXPECT_EQ(lines()[4].gameId, FakeToolkit::gameIdOf(2));  // the tour begun again after the message
    EXPECT_EQ(lines()[4].end, End::Caught);
}

// Every way a game in play ends writes one end line for it, once.
TEST_F(PlayJournalTest, EachWayAGameEnds)
{
    struct Case {
        const char* what;
        std::function<void(FakeToolkit&)> act;
        End end;
    };
    const Case cases[] = {
        {"a level scroll", [](FakeToolkit& t) { t.scrollTo("hsbLavel", 7); }, End::Stopped},
        {"a distance scroll", [](FakeToolkit& t) { t.scrollTo("hsbDist", 60); }, End::Stopped},
        {"the same game again", [](FakeToolkit& t) { t.click("cmdStart"); }, End::NewGame},
        {"the colour game", [](FakeToolkit& t) { t.click("cmdBlackWhite"); }, End::NewGame},
        {"the tour", [](FakeToolkit& t) { t.click("cmdEiler"); }, End::NewGame},
        {"«Выход»", [](FakeToolkit& t) { t.click("cmdExit"); }, End::Exit},
        {"the window closed", [](FakeToolkit& t) { t.closeWindow(); }, End::Closed},
        {"the shark", [](FakeToolkit& t) { t.tick("tmrMyTimer2", 2000); }, End::Caught},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeToolkit t;
        MemoryFiles f;
        f.files = files.files;
        Form1 game(t, t.services(f));
        t.load();
        t.scrollTo("hsbDist", 120);
        t.scrollTo("hsbLavel", 4);
        t.setClock(0, 0);
        t.click("cmdStart");
        t.clickSquare("h8");
        c.act(t);
        int ends = 0;
        for (const std::string& line : t.journalLines) {
            const auto e = journal::parseLine(line.substr(0, line.size() - 2));
            ASSERT_TRUE(e);
            if (e->gameId != FakeToolkit::gameIdOf(1) || e->event != Event::End)
                continue;
            ++ends;
            EXPECT_EQ(e->end, c.end);
            EXPECT_EQ(e->path, 2);
            EXPECT_EQ(e->score, 4);
            EXPECT_EQ(e->level, 4);
            EXPECT_EQ(e->distance, 120);
        }
        EXPECT_EQ(ends, 1);
    }
}

// A scroll bar moved while a quiz is in play ends that game as stopped,
// under the level and distance it was played with; the quiz goes on, and
// its later answers and its end are a new game under the level and
// distance then in force. A second move before any answer ends nothing
// more. The first answer of the new game is timed from the draw it
// answers, which came before the move.
TEST_F(PlayJournalTest, QuizGoesOnAsANewGameAfterAScrollBar)
{
    struct Case {
        const char* button;
        const char* right;  // the button that answers h8 rightly
        Game game;
    };
    const Case cases[] = {
        {"cmdStart", nullptr, Game::Click},
        {"cmdBlackWhite", "cmdBlack", Game::Colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tk.journalLines.clear();
        const auto answer = [&] {
            if (c.right)
                tk.click(c.right);
            else
                tk.clickSquare("h8");
        };
        tk.journalMs = 1000;
        startQuiz(c.button, 120, 5);
        tk.journalMs = 1200;
        answer();
        tk.journalMs = 1500;
        tk.scrollTo("hsbLavel", 7);
        tk.journalMs = 1600;
        tk.scrollTo("hsbDist", 10);
        tk.answers.push_back(std::string("Аня"));
        for (int k = 0; k < 11; ++k) {
            tk.journalMs = 2000 + 100 * k;
            answer();
        }
        const auto e = lines();
        ASSERT_EQ(e.size(), 14u);
        const std::string a = e[0].gameId;
        const std::string b = e[2].gameId;
        EXPECT_FALSE(b.empty());
        EXPECT_NE(a, b);
        EXPECT_EQ(e[0].event, Event::Answer);
        EXPECT_EQ(e[1].gameId, a);
        EXPECT_EQ(e[1].event, Event::End);
        EXPECT_EQ(e[1].end, End::Stopped);
        EXPECT_EQ(e[1].level, 5);
        EXPECT_EQ(e[1].distance, 120);
        EXPECT_EQ(e[1].path, 2);
        EXPECT_EQ(e[1].score, 5);
        EXPECT_EQ(e[2].ms, 800);
        for (std::size_t k = 2; k < e.size(); ++k) {
            EXPECT_EQ(e[k].gameId, b) << k;
            EXPECT_EQ(e[k].game, c.game) << k;
            EXPECT_EQ(e[k].level, 7) << k;
            EXPECT_EQ(e[k].distance, 10) << k;
            if (k > 2 && k < 13) {
                EXPECT_EQ(e[k].ms, 100) << k;
            }
        }
        EXPECT_EQ(e[13].event, Event::End);
        EXPECT_EQ(e[13].end, End::Won);
        EXPECT_EQ(e[13].path, 10);
        EXPECT_EQ(e[13].score, 63);
    }
}

// A scroll bar moved in the tour ends the tour as stopped and starts it
// again as a game of its own, which no second end line closes.
TEST_F(PlayJournalTest, ScrollBarRestartsTheTourOnce)
{
    startQuiz("cmdEiler", 120, 10);
    tk.clickSquare("g6");
    tk.scrollTo("hsbLavel", 7);
    tk.clickSquare("g6");  // a new tour on h8
    const auto e = lines();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].gameId, e[1].gameId);
    EXPECT_EQ(e[1].end, End::Stopped);
    EXPECT_EQ(e[1].level, 10);
    EXPECT_EQ(e[1].path, 2);
    EXPECT_NE(e[2].gameId, e[1].gameId);
    expectAnswer(e[2], "h8", "g6", "g6", true, 0);
    EXPECT_EQ(e[2].game, Game::Tour);
    EXPECT_EQ(e[2].level, 7);
    EXPECT_EQ(e[2].distance, 64);
}

// A scroll bar moved with no game in play writes nothing, and the clicks
// after it write nothing either: before the first game, after a lost quiz,
// and after a quiz that a scroll bar stopped and a new game replaced and
// then lost.
TEST_F(PlayJournalTest, ScrollBarWithNoGameInPlayWritesNothing)
{
    tk.scrollTo("hsbLavel", 3);
    tk.clickSquare("e4");
    tk.click("cmdBlack");
    EXPECT_TRUE(tk.journalLines.empty());

    startQuiz("cmdStart", 120, 1);
    tk.clickSquare("b2");  // wrong
    ASSERT_EQ(tk.journalLines.size(), 2u);
    tk.scrollTo("hsbDist", 50);
    tk.clickSquare("h8");
    tk.clickSquare("b2");
    EXPECT_EQ(tk.journalLines.size(), 2u);

    tk.journalLines.clear();
    startQuiz("cmdBlackWhite", 120, 2);
    tk.click("cmdBlack");
    tk.scrollTo("hsbLavel", 4);  // game1's colour quiz stopped
    tk.click("cmdStart");        // a new game before any answer
    tk.clickSquare("b2");        // lost
    tk.scrollTo("hsbLavel", 6);
    tk.clickSquare("h8");
    tk.click("cmdBlack");
    const auto e = lines();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].end, End::Stopped);
    EXPECT_EQ(e[2].game, Game::Click);
    EXPECT_EQ(e[3].end, End::Wrong);
    EXPECT_EQ(e[3].gameId, e[2].gameId);
}

// No game in play, no line: clicks before the first game and after a
// game's end, the options, F2 and «Выход» write nothing.
TEST_F(PlayJournalTest, NothingWithoutAGameInPlay)
{
    tk.clickSquare("e4");
    tk.click("cmdWhite");
    tk.toggleCheck("chkRotate");
    tk.pressFunctionKey(113);
    EXPECT_TRUE(tk.journalLines.empty());
    startQuiz("cmdStart", 120, 1);
    tk.clickSquare("b2");  // the turned board's g7
    const std::size_t afterGame = tk.journalLines.size();
    EXPECT_EQ(afterGame, 2u);
    tk.clickSquare("h8");
    tk.scrollTo("hsbLavel", 9);
    tk.click("cmdExit");
    EXPECT_EQ(tk.journalLines.size(), afterGame);
}

}  // namespace
}  // namespace tivirim::testing
