// The game as a player who cannot see the board hears it: each square
// said as the board shows it, and the news of play said as it happens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/spoken_squares.h"
#include "tests/game_fixture.h"
#include "tests/knight_path.h"

namespace tivirim::testing {
namespace {

// Each file letter is said as Russian chess players say it, then the digit;
// any other text stays as it is.
TEST(SpokenSquares, LettersAsRussianPlayersSayThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a1", "а 1"}, {"b2", "бэ 2"}, {"c3", "цэ 3"}, {"d4", "дэ 4"}, {"e5", "е 5"},
        {"f6", "эф 6"}, {"g7", "жэ 7"}, {"h8", "аш 8"}, {"", ""},       {"--", "--"},
        {"i1", "i1"},   {"a9", "a9"},
    };
    for (const auto& [name, said] : cases)
        EXPECT_EQ(spokenSquareName(name), said) << name;
}

class SpeechTest : public GameTest {
protected:
    std::string said(const std::string& square) { return squareButton(square).spokenName; }
    std::vector<std::string> heard() { return tk.announcements; }
    // What was said since the last call.
    std::vector<std::string> news()
    {
        std::vector<std::string> fresh(tk.announcements.begin() + static_cast<long>(seen_), tk.announcements.end());
        seen_ = tk.announcements.size();
        return fresh;
    }
    using Said = std::vector<std::string>;

private:
    std::size_t seen_ = 0;
};

// A square is said as the board shows it: with the labels on, its name as
// they give it (the turned name while the board is turned), its colour and
// its mark; with the labels off, its colour and mark alone.
TEST_F(SpeechTest, SquaresAsTheBoardShowsThem)
{
    EXPECT_EQ(said("a1"), "а 1, чёрное");
    EXPECT_EQ(said("e4"), "е 4, белое");
    EXPECT_EQ(said("h8"), "аш 8, чёрное");

    tk.toggleCheck("chkRotate");
    EXPECT_EQ(said("a1"), "аш 8, чёрное");
    EXPECT_EQ(said("e4"), "дэ 5, белое");
    tk.toggleCheck("chkRotate");
    EXPECT_EQ(said("e4"), "е 4, белое");

    tk.selectOption("optVykl");
    EXPECT_EQ(said("a1"), "чёрное");
    EXPECT_EQ(said("e4"), "белое");
    tk.selectOption("optVkl");
    EXPECT_EQ(said("a1"), "а 1, чёрное");

    // The tour from h8: the knight's square, then the move number left.
    tk.setClock(0, 0);
    tk.click("cmdEiler");
    EXPECT_EQ(said("h8"), "аш 8, чёрное, конь");
    tk.clickSquare("g6");
    EXPECT_EQ(said("h8"), "аш 8, чёрное, 1");
    EXPECT_EQ(said("g6"), "жэ 6, белое, конь");
    tk.selectOption("optVykl");
    EXPECT_EQ(said("h8"), "чёрное, 1");
    EXPECT_EQ(said("g6"), "белое, конь");

    // A new quiz blanks the board, and so what is said of it.
    tk.selectOption("optVkl");
    tk.click("cmdStart");
    EXPECT_EQ(said("g6"), "жэ 6, белое");
}

// Each draw is said with its number, a lost quiz game says how it ended,
// and the tour says where the knight starts.
TEST_F(SpeechTest, DrawsAndEndsOfGames)
{
    tk.setClock(0, 0);  // every draw names h8
    tk.click("cmdStart");
    EXPECT_EQ(news(), (Said{"Ход 1: аш 8"}));
    tk.clickSquare("h8");
    tk.clickSquare("h8");
    EXPECT_EQ(news(), (Said{"Ход 2: аш 8", "Ход 3: аш 8"}));
    tk.clickSquare("a1");
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(news(), (Said{"Ход 3: неверно, игра окончена"}));

    tk.click("cmdBlackWhite");
    tk.click("cmdBlack");  // h8 is dark
    tk.click("cmdWhite");
    EXPECT_EQ(news(), (Said{"Ход 1: аш 8", "Ход 2: аш 8", "Ход 2: неверно, игра окончена"}));

    tk.click("cmdEiler");
    EXPECT_EQ(news(), (Said{"Ход 1: конь на аш 8"}));
}

// The shark coming close is said once in a game, when its gap to the dog
// first falls below 1000 twips, and again only after the dog has run it
// out past 1500; its catch ends a quiz game aloud. In the tour the catch
// shows its message and the tour starts again, its new square said after
// the message is closed.
TEST_F(SpeechTest, TheSharksApproachAndCatch)
{
    tk.setClock(0, 0);
    tk.click("cmdStart");
    news();
    auto gap = [&] { return left("imgakula") - left("imgdog"); };
    // The race runs until the shark is close (or the race stops).
    auto untilClose = [&] {
        while (gap() >= 1000 && tk.tick("tmrMyTimer2") == 1) {
        }
    };
    untilClose();
    EXPECT_EQ(news(), (Said{"Ход 1: акула близко"}));
    tk.tick("tmrMyTimer2", 10);
    EXPECT_EQ(news(), Said{});
    // Right answers run the dog on, 61 twips each: once the shark has fallen
    // back past 1500 the next approach is said again.
    while (gap() <= 1500 + 10)
        tk.clickSquare("h8");
    tk.tick("tmrMyTimer2");
    news();
    untilClose();
    const std::string move = std::to_string(s().stepCount);
    EXPECT_EQ(news(), (Said{"Ход " + move + ": акула близко"}));
    while (tk.tick("tmrMyTimer2") == 1) {
    }
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(news(), (Said{"Ход " + move + ": акула догнала, игра окончена"}));

    // A new game is watched afresh.
    tk.click("cmdBlackWhite");
    untilClose();
    EXPECT_EQ(news(), (Said{"Ход 1: аш 8", "Ход 1: акула близко"}));

    tk.click("cmdEiler");
    news();
    tk.setClock(0, 1);  // the new tour starts on b2
    std::size_t heardWhileOpen = 0;
    tk.whileDialogOpen = [&] { heardWhileOpen = tk.announcements.size(); };
    while (tk.messages.empty() && tk.tick("tmrMyTimer2") == 1) {
    }
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(news(), (Said{"Ход 1: акула близко", "Ход 1: конь на бэ 2"}));
    // The new square is said once the message is closed, the last news.
    EXPECT_EQ(heardWhileOpen + 1, tk.announcements.size());
}

// F2 says the task, then the score, the path, the time and the record
// holder with the record, whatever the game, and again at each press.
TEST_F(SpeechTest, F2SaysTheGameAndTheRecord)
{
    tk.pressFunctionKey(113);
    EXPECT_EQ(news(), (Said{"Игра не идёт. Очки нет, путь нет, время нет. Король игры НЕИЗВЕСТНЫЙ, 0 очков"}));
    tk.setClock(0, 0);
    tk.click("cmdStart");
    for (int k = 0; k < 3; ++k)
        tk.clickSquare("h8");
    tk.tick("tmrMyTimer", 7);
    news();
    tk.pressFunctionKey(113);
    tk.pressFunctionKey(113);
    const std::string status = "Найди аш 8. Очки 30, путь 3, время 7. Король игры НЕИЗВЕСТНЫЙ, 0 очков";
    EXPECT_EQ(news(), (Said{status, status}));
    // Other function keys say nothing.
    tk.pressFunctionKey(112);
    tk.pressFunctionKey(114);
    EXPECT_EQ(news(), Said{});
}

// F2 begins with what the player must do now, the task TaskText gives
// alone, parted from the rest by a full stop (a question keeps its own
// mark): the square to find, the square whose colour is asked, the
// knight's square as the board shows it with the squares it has reached,
// or that no game is in play. A quiz a scroll bar stopped goes on.
TEST_F(SpeechTest, F2BeginsWithTheTask)
{
    const struct {
        const char* what;
        std::function<void()> play;
        const char* task;
    } steps[] = {
        {"start-up", [] {}, "Игра не идёт"},
        {"click quiz", [&] { tk.setClock(0, 1); tk.click("cmdStart"); }, "Найди бэ 2"},
        {"stopped by the level", [&] { tk.scrollTo("hsbLavel", 9); }, "Найди бэ 2"},
        {"lost", [&] { tk.clickSquare("a1"); }, "Игра не идёт"},
        {"white-black", [&] { tk.setClock(0, 0); tk.click("cmdBlackWhite"); }, "аш 8: белое или чёрное?"},
        {"lost", [&] { tk.click("cmdWhite"); }, "Игра не идёт"},
        {"tour", [&] { tk.click("cmdEiler"); }, "Конь на аш 8, ход 1"},
        {"a move", [&] { tk.clickSquare("g6"); }, "Конь на жэ 6, ход 2"},
        {"turned", [&] { tk.toggleCheck("chkRotate"); }, "Конь на бэ 3, ход 2"},
    };
    for (const auto& step : steps) {
        step.play();
        EXPECT_EQ(form.TaskText(), step.task) << step.what;
        news();
        tk.pressFunctionKey(113);
        const std::string task = step.task;
        const std::string begins = task + (task.back() == '?' ? " " : ". ") + "Очки ";
        const Said f2 = news();
        ASSERT_EQ(f2.size(), 1u) << step.what;
        EXPECT_EQ(f2[0].substr(0, begins.size()), begins) << step.what;
    }
}

// Every move of the tour is said at once: a move with the number of
// squares reached and the knight's square as the board shows it; a refused
// click with its reason, no knight's step (its own square, or a square
// left before but out of a knight's reach) or a square the knight has left.
TEST_F(SpeechTest, EveryMoveOfTheTour)
{
    tk.setClock(0, 0);
    tk.click("cmdEiler");
    news();
    const struct {
        const char* square;
        const char* said;
    } clicks[] = {
        {"g6", "Ход 2: конь на жэ 6"}, {"g6", "так конь не ходит"},  {"h8", "здесь конь уже был"},
        {"g5", "так конь не ходит"},   {"a1", "так конь не ходит"},  {"e5", "Ход 3: конь на е 5"},
        {"h8", "так конь не ходит"},   {"g6", "здесь конь уже был"}, {"g4", "Ход 4: конь на жэ 4"},
    };
    for (const auto& c : clicks) {
        tk.clickSquare(c.square);
        EXPECT_EQ(news(), Said{c.said}) << c.square;
    }
    // With the board turned e3 is shown where d6 stands.
    tk.toggleCheck("chkRotate");
    news();
    tk.clickSquare("e3");
    EXPECT_EQ(news(), Said{"Ход 5: конь на дэ 6"});
}

// The won tour is said last, once its messages are closed: the last move
// and that the task is solved. Then no game is in play.
TEST_F(SpeechTest, TheWonTourIsSaidLast)
{
    tk.setClock(0, 0);
    tk.click("cmdEiler");
    const std::vector<std::string> path = knightsTourFrom("h8");
    ASSERT_EQ(path.size(), 64u);
    for (std::size_t i = 1; i < 63; ++i)
        tk.clickSquare(path[i]);
    news();
    tk.answers.push_back("Конь");
    std::size_t heardWhileOpen = 0;
    tk.whileDialogOpen = [&] { heardWhileOpen = tk.announcements.size(); };
    tk.clickSquare(path[63]);
    ASSERT_EQ(tk.messages.size(), 1u);
    ASSERT_EQ(tk.questions.size(), 1u);
    EXPECT_EQ(news(), Said{"Ход 64: конь на " + spokenSquareName(path[63]) + ". Задача решена"});
    EXPECT_EQ(heardWhileOpen + 1, tk.announcements.size());
    EXPECT_EQ(form.TaskText(), "Игра не идёт");
    tk.clickSquare(path[62]);
    EXPECT_EQ(news(), Said{"Игра не идёт. Начни новую игру"});
}

// With no game in play, at start-up and after a game lost or won, a square
// or an answer button says only that no game is in play, and does what it
// always did: nothing is journaled, no message shown.
TEST_F(SpeechTest, PressWithNoGameInPlay)
{
    tk.setClock(0, 0);  // every draw names h8
    tk.scrollTo("hsbDist", 10);
    tk.answers.push_back("Маша");
    const struct {
        const char* what;
        std::function<void()> end;
        std::vector<std::string> presses;  // buttons, by control name
    } cases[] = {
        {"start-up", [] {}, {"cmd54", "cmd88"}},
        {"click quiz lost", [&] { tk.click("cmdStart"); tk.clickSquare("a1"); }, {"cmd88", "cmdPole11"}},
        {"caught", [&] { tk.click("cmdStart"); while (tk.tick("tmrMyTimer2") == 1) {} }, {"cmd88"}},
        {"won", [&] { tk.click("cmdStart"); for (int k = 0; k < 10; ++k) tk.clickSquare("h8"); }, {"cmd88"}},
        {"white-black lost", [&] { tk.click("cmdBlackWhite"); tk.click("cmdWhite"); }, {"cmdBlack", "cmdWhite"}},
        {"white-black won", [&] {
             tk.click("cmdBlackWhite");
             for (int k = 0; k < 10; ++k)
                 tk.click("cmdBlack");
         }, {"cmdWhite", "cmdBlack"}},
    };
    for (const auto& c : cases) {
        c.end();
        news();
        const std::size_t lines = tk.journalLines.size();
        const std::size_t messages = tk.messages.size();
        for (const std::string& press : c.presses) {
            tk.click(press);
            EXPECT_EQ(news(), Said{"Игра не идёт. Начни новую игру"}) << c.what << ", " << press;
        }
        EXPECT_EQ(tk.journalLines.size(), lines) << c.what;
        EXPECT_EQ(tk.messages.size(), messages) << c.what;
        EXPECT_EQ(form.TaskText(), "Игра не идёт") << c.what;
    }
    EXPECT_EQ(tk.messages.size(), 2u);  // both games were won
}

// Turning the board says which way it stands, and that the labels are on
// again when they were off or hidden with the board.
TEST_F(SpeechTest, TurningTheBoard)
{
    const struct {
        std::function<void()> before;
        const char* said;
    } cases[] = {
        {[] {}, "Доска перевёрнута"},
        {[] {}, "Доска как обычно"},
        {[&] { tk.selectOption("optVykl"); }, "Доска перевёрнута, координаты включены"},
        {[&] { tk.selectOption("optVykl"); }, "Доска как обычно, координаты включены"},
        {[&] { tk.click("cmdBlackWhite"); }, "Доска перевёрнута, координаты включены"},
    };
    for (const auto& c : cases) {
        c.before();
        news();
        tk.toggleCheck("chkRotate");
        EXPECT_EQ(news(), Said{c.said});
    }
}

// An arrow key at the board's edge is told so, at each press.
TEST_F(SpeechTest, BoardEdge)
{
    form.Board_Edge();
    form.Board_Edge();
    EXPECT_EQ(news(), (Said{"край доски", "край доски"}));
}

}  // namespace
}  // namespace tivirim::testing
