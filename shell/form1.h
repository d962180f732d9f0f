// Form1, the window's logic: its event handlers and procedures, with the
// game state record. It drives the controls only through the toolkit
// adapter it is given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "journal/journal.h"
#include "shell/game_state.h"
#include "shell/numbers.h"
#include "shell/toolkit.h"

namespace tivirim {

struct Square;

// Who plays, where the game's folder has a class list: a child named on it,
// or the guest. Without a list nobody is named, as before.
struct PlayerChoice {
    std::string name;    // as the list writes it; empty without a list
    bool guest = false;  // the guest, who is told apart from nobody
};

class Form1 {
public:
    // Looks up every control and connects its events to the handlers below.
    Form1(Controls& controls, const Services& services);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Who plays from now until the window closes; set before the window
    // is first shown.
    void SetPlayer(PlayerChoice player) { player_ = std::move(player); }
    const PlayerChoice& player() const { return player_; }

    GameState& state() { return s_; }
    const GameState& state() const { return s_; }

    // Window and exit.
    void Form_Load();
    // F2 says what the player must do now, then the score, the path, the
    // time and the record, and who plays when a class list names the
    // player, to a player who uses a screen reader.
    void Form_KeyDown(int keyCode);
    // What the player must do now, as F2 begins: the square to find, the
    // square whose colour is asked, the knight's square with the number of
    // squares it has reached, or that no game is in play.
    std::string TaskText() const;
    // Who plays, as F2's summary ends: ". Играет <name>", or nothing.
    std::string WhoPlays() const;
    // The player closes the window.
    void Form_Unload();
    void cmdExit_Click();
    void GameOver();

    // The 64 square buttons share one handler, run for the clicked square.
    void cmdPole_Click(const Square& square);

    // Board views.
    void chkRotate_Click();
    void optVkl_Click();
    void optVykl_Click();
    void VklBoard();
    void VyklBoard();
    // An arrow key that can't move on from a square at the board's edge.
    void Board_Edge();

    // Square marks, on curCol/curRow (Clear, PoleClear) or newCol/newRow (Night).
    void Clear();
    void PoleClear();
    void Night();

    // Random squares: the draw, then stepCount + 1, then the map.
    void Draw();
    void DrawSequence();

    // Race strip, timers, level and distance, score.
    void tmrMyTimer_Timer();
    void tmrMyTimer2_Timer();
    void hsbLavel_Change();
    void hsbDist_Change();
    void txtResult_Change();
    void RaceReset();

    // Click-the-square game.
    void cmdStart_Click();
    void Generation();
    void QuizAnswer(const std::string& answeredName);

    // White-black game.
    void cmdBlackWhite_Click();
    void cmdWhite_Click();
    void cmdBlack_Click();
    void Generanion();

    // Knight's tour.
    void cmdEiler_Click();
    void Eiler2();
    void KnightMove();
    void txtKod_Change();

    // Record store.
    void LoadRecord();
    void NewRecord();
    std::string RecordCaption() const;

private:
    void ShowMessage(const std::string& text);
    void ClearBoard();
    void MarkSquare(const std::string& caption);
    void PlaceBanana();
    void PutRaceAtStart();
    double Score() const;
    void StartQuiz(bool whiteBlack);
    void NextQuizTarget(float dogStep);
    void AnswerColour(bool dark);
    void WinQuiz();
    void Win();
    bool Unreadable(const std::string& fileName, const std::optional<std::string>& text);
    std::optional<std::string> SavedScore();
    std::optional<std::string> SavedName();
    SaveResult SaveRecord(double score, const std::string& name);
    LockResult LockRecord(LockWait wait);
    bool TakeRecordOnDisk(double score);
    void RemakeNameFile(const std::optional<std::string>& nameText);
    void PutKnight(const Square& square);
    void SpeakSquare(const Square& square);
    void SpeakBoard();
    void Announce(const std::string& news);
    bool GameInPlay() const;
    void SayNoGame();
    std::string SpokenKnightSquare() const;
    void LoseQuiz(const std::string& how);
    void WatchShark();
    void JournalStart(journal::Game game);
    void JournalAnswer(const std::string& target, const std::string& answer,
                       const std::string& answerSquare, bool right);
    void JournalEnd(journal::End how);
    void JournalStopped();
    journal::Entry JournalEntry(journal::Event event);

    GameState s_;
    PlayerChoice player_;
    Services services_;

    Window& form_;
    std::array<CommandButton*, 64> squares_{};
    CommandButton& cmdStart;
    CommandButton& cmdEiler;
    CommandButton& cmdBlackWhite;
    CommandButton& cmdBlack;
    CommandButton& cmdWhite;
    CommandButton& cmdExit;
    Label& lblGor;
    Label& lblVert;
    Label& lblLavel;
    Label& lblDist;
    TextBox& txtPole;
    TextBox& txtResult;
    TextBox& txtKod;
    TextBox& txtTimer;
    ScrollBar& hsbLavel;
    ScrollBar& hsbDist;
    CheckBox& chkRotate;
    OptionButton& optVkl;
    OptionButton& optVykl;
    Timer& tmrMyTimer;
    Timer& tmrMyTimer2;
    Image& imgbanan;
    Image& imgdog;
    Image& imgakula;
};

}  // namespace tivirim
