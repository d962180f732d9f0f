// Who plays, once a class list has asked: F2 says it, and the record box
// offers the child's name.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

class PlayerTest : public GameTest {
protected:
    // A quiz of ten answers won with 90 points: every draw names h8.
    void winAGame()
    {
        tk.scrollTo("hsbDist", 10);
        tk.scrollTo("hsbLavel", 10);
        tk.setClock(0, 0);
        tk.click("cmdStart");
        for (int k = 0; k < 10; ++k)
            tk.clickSquare("h8");
    }
};

// F2's summary ends with who plays: the child by the name as the list
// writes it, «Гость» for the guest, and nothing at all without a list.
TEST_F(PlayerTest, F2SaysWhoPlays)
{
    const std::string summary = "Игра не идёт. Очки нет, путь нет, время нет. Король игры НЕИЗВЕСТНЫЙ, 0 очков";
    const struct {
        PlayerChoice player;
        std::string said;
    } cases[] = {
        {{}, summary},
        {{"Аня", false}, summary + ". Играет Аня"},
        {{"Том & Джерри", false}, summary + ". Играет Том & Джерри"},
        {{"", true}, summary + ". Играет Гость"},
        // A child the list calls «Гость» is heard as such, a guest too.
        {{"Гость", false}, summary + ". Играет Гость"},
    };
    for (const auto& c : cases) {
        form.SetPlayer(c.player);
        tk.announcements.clear();
        tk.pressFunctionKey(113);
        ASSERT_EQ(tk.announcements.size(), 1u) << c.said;
        EXPECT_EQ(tk.announcements[0], c.said);
    }
}

// The record box opens holding the child's name, which the child may keep
// or change: what is typed is what is stored. The guest and a game without
// a list open it empty, as it always was.
TEST_F(PlayerTest, RecordBoxOffersTheChildsName)
{
    const struct {
        const char* what;
        PlayerChoice player;
        std::string offered;
        std::optional<std::string> typed;  // the text the box is closed with
        std::string stored;                // name.dat afterwards
    } cases[] = {
        {"the child keeps the name", {"Аня", false}, "Аня", "Аня", "\"Аня\"\r\n"},
        {"the child types another", {"Аня", false}, "Аня", "Анна Петрова", "\"Анна Петрова\"\r\n"},
        {"the child clears it", {"Аня", false}, "Аня", "", "\"\"\r\n"},
        {"the guest", {"Гость", true}, "", "Гриша", "\"Гриша\"\r\n"},
        {"no list", {}, "", "Игрок", "\"Игрок\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.files["record.dat"] = "0\r\n";
        files.files["name.dat"] = "\"НЕИЗВЕСТНЫЙ\"\r\n";
        s().recordScore = " 0";
        tk.questions.clear();
        form.SetPlayer(c.player);
        tk.answers.push_back(c.typed);
        winAGame();
        ASSERT_EQ(tk.questions.size(), 1u);
        EXPECT_EQ(tk.questions[0].initialText, c.offered);
        EXPECT_EQ(files.files["record.dat"], "90\r\n");
        EXPECT_EQ(files.files["name.dat"], c.stored);
    }
}

}  // namespace
}  // namespace tivirim::testing
