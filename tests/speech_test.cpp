// The game as a player who cannot see the board hears it: each square
// said as the board shows it, and the news of play said as it happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/spoken_squares.h"
#include "tests/game_fixture.h"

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
    tk.clickSquare("g6");
    EXPECT_EQ(news(), Said{});
}

// The shark coming close is said once in a game, when its gap to the dog
// first falls below 1000 twips, and again only after the dog has run it
// out past 1500; its catch ends a quiz game aloud. In the tour the catch
// shows its message and the tour starts again, said as a start.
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
    while (tk.messages.empty() && tk.tick("tmrMyTimer2") == 1) {
    }
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(news(), (Said{"Ход 1: акула близко", "Ход 1: конь на аш 8"}));
}

// F2 says the score, the path, the time and the record holder with the
// record, whatever the game, and again at each press.
TEST_F(SpeechTest, F2SaysTheGameAndTheRecord)
{
    tk.pressFunctionKey(113);
    EXPECT_EQ(news(), (Said{"Очки нет, путь нет, время нет. Король игры НЕИЗВЕСТНЫЙ, 0 очков"}));
    tk.setClock(0, 0);
    tk.click("cmdStart");
    for (int k = 0; k < 3; ++k)
        tk.clickSquare("h8");
    tk.tick("tmrMyTimer", 7);
    news();
    tk.pressFunctionKey(113);
    tk.pressFunctionKey(113);
    const std::string status = "Очки 30, путь 3, время 7. Король игры НЕИЗВЕСТНЫЙ, 0 очков";
    EXPECT_EQ(news(), (Said{status, status}));
    // Other function keys say nothing.
    tk.pressFunctionKey(112);
    tk.pressFunctionKey(114);
    EXPECT_EQ(news(), Said{});
}

}  // namespace
}  // namespace tivirim::testing
