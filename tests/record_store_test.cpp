// The record store on the real record files: Windows-1251 bytes on disk,
// in a temporary working directory.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/form1.h"
#include "record/record_files.h"
#include "tests/fake_toolkit.h"
#include "tests/record_copy.h"
#include "tests/working_folder.h"

namespace tivirim::testing {
namespace {

const QByteArray defaultScore("0\r\n");
const QByteArray defaultName("\"\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9\"\r\n");  // "НЕИЗВЕСТНЫЙ"

void put(const char* name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray bytes(const char* name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class RecordStoreTest : public ::testing::Test {
protected:
    // A start of the program: a new window whose Load reads the files.
    Form1& start()
    {
        tk = std::make_unique<FakeToolkit>();
        form = std::make_unique<Form1>(*tk, tk->services(files));
        tk->load();
        return *form;
    }
    // A won game with the given score text in the score box.
    void win(const std::string& score, std::optional<std::string> name)
    {
        tk->answers.push_back(std::move(name));
        tk->text("txtResult").text_ = score;
        form->NewRecord();
    }
    std::string caption() { return tk->form().caption(); }

    WorkingFolder folder;
    RecordFiles files;
    std::unique_ptr<FakeToolkit> tk;
    std::unique_ptr<Form1> form;
};

// A first start makes both default files byte for byte and keeps the design
// caption; the next start shows the record caption.
TEST_F(RecordStoreTest, FirstStartMakesTheDefaultFiles)
{
    Form1& first = start();
    EXPECT_EQ(bytes("record.dat"), defaultScore);
    EXPECT_EQ(bytes("name.dat"), defaultName);
    EXPECT_EQ(caption(), "Тивирим");
    EXPECT_EQ(first.state().recordScore, "0");
    EXPECT_EQ(first.state().recordName, "");
    EXPECT_EQ(first.state().fileNo, 1);

    start();
    EXPECT_EQ(caption(), "Тивирим. Король игры НЕИЗВЕСТНЫЙ-0 очков");
}

// Files that cannot be read as a record are made afresh; when only the name
// file fails, the score file is kept and only the name file is made again.
TEST_F(RecordStoreTest, StartUpWithBrokenFiles)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> score, name;
        QByteArray scoreAfter, nameAfter;
        const char* recordScore;
        const char* caption;
    };
    const Case cases[] = {
        {"empty score file", QByteArray(), defaultName, defaultScore, defaultName, "0", "Тивирим"},
        {"score file of a line end", QByteArray("\r\n"), defaultName, defaultScore, defaultName, "0", "Тивирим"},
        {"no name file", QByteArray("1190\r\n"), std::nullopt, "1190\r\n", defaultName, "1190", "Тивирим"},
        {"empty name file", QByteArray("1190\r\n"), QByteArray(), "1190\r\n", defaultName, "1190", "Тивирим"},
        {"no files", std::nullopt, std::nullopt, defaultScore, defaultName, "0", "Тивирим"},
        {"a word for the score", QByteArray("word\r\n"), QByteArray("\"\xC8\xE3\xF0\xEE\xEA\"\r\n"),
         "word\r\n", "\"\xC8\xE3\xF0\xEE\xEA\"\r\n", "word", "Тивирим. Король игры Игрок-word очков"},
    };
    for (const Case& c : cases) {
        QFile::remove("record.dat");
        QFile::remove("name.dat");
        if (c.score)
            put("record.dat", *c.score);
        if (c.name)
            put("name.dat", *c.name);
        Form1& f = start();
        EXPECT_EQ(bytes("record.dat"), c.scoreAfter) << c.what;
        EXPECT_EQ(bytes("name.dat"), c.nameAfter) << c.what;
        EXPECT_EQ(f.state().recordScore, c.recordScore) << c.what;
        EXPECT_EQ(caption(), c.caption) << c.what;
    }
}

// Whatever start-up finds in place of the record files, the program starts:
// a record it can read is shown and kept, anything else is made afresh where
// that is possible, and nothing that is not a regular file is touched. What
// follows a good first item never loses it: a control byte after the score,
// one in a name (read as a blank) or a line longer than the megabyte read.
TEST_F(RecordStoreTest, StartUpWithAnythingInPlaceOfTheFiles)
{
    const QByteArray name("\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
    const QByteArray digits200(200, '7');
    const QByteArray tenMegabytes = QByteArray(10 * 1024 * 1024, '9') + "\r\n";
    const std::string oneMegabyte(1024 * 1024, '9');  // all of the item that is read
    struct Case {
        const char* what;
        std::function<void()> make;
        QByteArray scoreAfter, nameAfter;
        std::string recordScore, recordName, caption;
    };
    const std::string king = "Тивирим. Король игры Игрок-";
    const Case cases[] = {
        {"both files empty", [] { put("record.dat", ""); put("name.dat", ""); },
         defaultScore, defaultName, "0", "", "Тивирим"},
        {"a quote left open", [&] { put("record.dat", "\"750\r\n"); put("name.dat", name); },
         "\"750\r\n", name, "750", "Игрок", king + "750 очков"},
        {"a negative number", [&] { put("record.dat", "-5\r\n"); put("name.dat", name); },
         "-5\r\n", name, "-5", "Игрок", king + "-5 очков"},
        {"a huge number", [&] { put("record.dat", "1e308\r\n"); put("name.dat", name); },
         "1e308\r\n", name, "1e308", "Игрок", king + "1e308 очков"},
        {"200 digits", [&] { put("record.dat", digits200 + "\r\n"); put("name.dat", name); },
         digits200 + "\r\n", name, digits200.toStdString(), "Игрок", king + digits200.toStdString() + " очков"},
        {"bytes that are not text", [&] { put("record.dat", QByteArray("\0\x01\x02\xff", 4)); put("name.dat", name); },
         defaultScore, defaultName, "0", "", "Тивирим"},
        {"a control byte in the name", [&] { put("record.dat", "42\r\n"); put("name.dat", QByteArray("\"\0\"", 3)); },
         "42\r\n", QByteArray("\"\0\"", 3), "42", "", "Тивирим. Король игры -42 очков"},
        {"a control byte after the score", [&] { put("record.dat", "700\x01\r\n"); put("name.dat", "\"\xCC\xE0\x01\x02\xF8\xE0\"\r\n"); },
         "700\x01\r\n", "\"\xCC\xE0\x01\x02\xF8\xE0\"\r\n", "700", "Ма ша", "Тивирим. Король игры Ма ша-700 очков"},
        {"a 10 MB line", [&] { put("record.dat", tenMegabytes); put("name.dat", name); },
         tenMegabytes, name, oneMegabyte, "Игрок", king + oneMegabyte + " очков"},
        {"a folder", [&] { QDir().mkdir("record.dat"); put("name.dat", name); },
         "<folder>", name, "0", "", "Тивирим"},
        {"a link to an endless device", [&] { QFile::link("/dev/zero", "record.dat"); put("name.dat", name); },
         "<device>", name, "0", "", "Тивирим"},
    };
    for (const Case& c : cases) {
        QDir().rmdir("record.dat");
        QFile::remove("record.dat");
        QFile::remove("name.dat");
        c.make();
        Form1& f = start();
        const QFileInfo score("record.dat");
        const QByteArray scoreAfter = score.isDir() ? "<folder>" : score.isSymLink() ? "<device>" : bytes("record.dat");
        EXPECT_EQ(scoreAfter, c.scoreAfter) << c.what;
        EXPECT_EQ(bytes("name.dat"), c.nameAfter) << c.what;
        EXPECT_EQ(f.state().recordScore, c.recordScore) << c.what;
        EXPECT_EQ(f.state().recordName, c.recordName) << c.what;
        EXPECT_EQ(caption(), c.caption) << c.what;
    }
    EXPECT_TRUE(QFileInfo("/dev/zero").exists());
    EXPECT_FALSE(QFileInfo("/dev/zero").isFile());
}

// A record that is no number reads as 0 and a negative one as itself, so a
// won game beats them; a huge one stays unbeaten.
TEST_F(RecordStoreTest, RecordsThatAreNoPlainNumber)
{
    const std::pair<const char*, bool> cases[] = {{"word\r\n", true}, {"-5\r\n", true}, {"1e308\r\n", false}};
    for (const auto& [line, beaten] : cases) {
        put("record.dat", line);
        put("name.dat", "\"x\"\r\n");
        start();
        win(" 10", "Игрок");
        EXPECT_EQ(tk->questions.size(), beaten ? 1u : 0u) << line;
        EXPECT_EQ(bytes("record.dat"), beaten ? QByteArray("10\r\n") : QByteArray(line)) << line;
    }
}

// A record file that vanishes between start-up and the win is written
// afresh with the new record.
TEST_F(RecordStoreTest, FilesThatVanishBeforeTheWin)
{
    start();
    QFile::remove("record.dat");
    QFile::remove("name.dat");
    win(" 30", "Игрок");
    EXPECT_EQ(bytes("record.dat"), "30\r\n");
    EXPECT_EQ(bytes("name.dat"), "\"\xC8\xE3\xF0\xEE\xEA\"\r\n");
    EXPECT_TRUE(tk->messages.empty());
}

// A higher score writes the digits alone and the typed name; the caption
// shows the score as the score box did, and after the next start as read.
TEST_F(RecordStoreTest, NewRecordWritesBothFiles)
{
    start();
    // While the name is asked, the old pair stands on disk and no lock is held.
    QByteArray scoreAsked, nameAsked;
    bool lockedAsked = true;
    tk->whileDialogOpen = [&] {
        scoreAsked = bytes("record.dat");
        nameAsked = bytes("name.dat");
        lockedAsked = !RecordFiles().lock("record.dat.lock", "record.dat", LockWait::Moment).held;
    };
    win(" 1190", "Игрок");
    EXPECT_EQ(scoreAsked, defaultScore);
    EXPECT_EQ(nameAsked, defaultName);
    EXPECT_FALSE(lockedAsked);
    EXPECT_EQ(bytes("record.dat"), "1190\r\n");
    EXPECT_EQ(bytes("name.dat"), "\"\xC8\xE3\xF0\xEE\xEA\"\r\n");
    EXPECT_EQ(caption(), "Тивирим. Король игры Игрок- 1190 очков");
    EXPECT_TRUE(tk->messages.empty());

    start();
    EXPECT_EQ(caption(), "Тивирим. Король игры Игрок-1190 очков");

    // An equal score asks nothing and writes nothing.
    win(" 1190", "Другой");
    EXPECT_TRUE(tk->questions.empty());
    EXPECT_EQ(bytes("name.dat"), "\"\xC8\xE3\xF0\xEE\xEA\"\r\n");
}

// Names are stored on one line so that they read back whole, and the
// caption shows a new holder's name as the next start will: a cancelled box
// gives an empty name, commas stay inside the quotes, each run of line
// breaks, tabs and other control characters becomes one blank (none at
// either end), each double quote becomes "”", and each character outside
// the code page "?".
TEST_F(RecordStoreTest, NamesReadBackWhole)
{
    const struct {
        std::optional<std::string> typed;
        QByteArray stored;
        const char* readBack;
    } cases[] = {
        {std::nullopt, "\"\"\r\n", ""},
        {"Петя, Вася", "\"\xCF\xE5\xF2\xFF, \xC2\xE0\xF1\xFF\"\r\n", "Петя, Вася"},
        {"Саша \"Конь\"", "\"\xD1\xE0\xF8\xE0 \x94\xCA\xEE\xED\xFC\x94\"\r\n", "Саша ”Конь”"},
        {"Ли 李 🐴!", "\"\xCB\xE8 ? ?!\"\r\n", "Ли ? ?!"},
        {"Петя\r\nВася", "\"\xCF\xE5\xF2\xFF \xC2\xE0\xF1\xFF\"\r\n", "Петя Вася"},
        {"\r\n\tМаша\n\n", "\"\xCC\xE0\xF8\xE0\"\r\n", "Маша"},
        {"Ян\u2028\u2029Ли\u0085!\x7f", "\"\xDF\xED \xCB\xE8 !\"\r\n", "Ян Ли !"},
        {"  Ян  ", "\"  \xDF\xED  \"\r\n", "  Ян  "},
        {"\n\r\t", "\"\"\r\n", ""},
    };
    int score = 10;
    for (const auto& c : cases) {
        start();
        const std::string won = shownNumber(score += 10);
        win(won, c.typed);
        EXPECT_EQ(bytes("name.dat"), c.stored) << c.readBack;
        EXPECT_EQ(caption(), "Тивирим. Король игры " + std::string(c.readBack) + "-" + won + " очков");
        EXPECT_EQ(start().state().recordName, c.readBack);
    }
}

// Only the first item of a record file counts: whatever follows it is never
// judged, and a byte with no character inside the item reads as "\uFFFD",
// the item then being text like any other. The files stay as they were.
TEST_F(RecordStoreTest, BytesWithNoCharacter)
{
    const QByteArray name("\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
    const struct {
        QByteArray score, name;
        std::string recordScore, recordName;
    } cases[] = {
        {"1190\r\n\x98\xFF\r\n", name, "1190", "Игрок"},
        {"1190\r\n", name + "\x98\x00\x01\r\n", "1190", "Игрок"},
        {"1190,\x98\r\n", "\"\xC8\xE3\",\x98\r\n", "1190", "Иг"},
        {"12\x98\r\n", name, "12\uFFFD", "Игрок"},
        {"1190\r\n", "\"\xC8\xE3\x98\xEA\"\r\n", "1190", "Иг\uFFFDк"},
        {"\x98\r\n", name, "\uFFFD", "Игрок"},
    };
    for (const auto& c : cases) {
        put("record.dat", c.score);
        put("name.dat", c.name);
        Form1& f = start();
        EXPECT_EQ(f.state().recordScore, c.recordScore) << c.recordScore;
        EXPECT_EQ(f.state().recordName, c.recordName) << c.recordName;
        EXPECT_EQ(caption(), "Тивирим. Король игры " + c.recordName + "-" + c.recordScore + " очков");
        EXPECT_EQ(bytes("record.dat"), c.score);
        EXPECT_EQ(bytes("name.dat"), c.name);
    }
    // The last score is no number and reads as 0: any won game beats it.
    win(" 10", "Маша");
    EXPECT_EQ(bytes("record.dat"), "10\r\n");
}

// When the score file cannot be written the game goes on: the name is
// asked, the player told, the name file left alone, and the record in
// memory and in the caption stays the one on disk.
TEST_F(RecordStoreTest, UnwritableRecordFiles)
{
    start();
    QFile::remove("record.dat");
    ASSERT_TRUE(QDir().mkdir("record.dat"));  // not even root can replace a folder by a file
    win(" 500", "Игрок");
    ASSERT_EQ(tk->questions.size(), 1u);
    EXPECT_EQ(caption(), "Тивирим");
    ASSERT_EQ(tk->messages.size(), 1u);
    EXPECT_EQ(tk->messages[0].style, 48);
    EXPECT_EQ(tk->messages[0].title, "Сообщение");
    EXPECT_EQ(bytes("name.dat"), defaultName);
    EXPECT_EQ(form->state().recordScore, "0");

    // When the name file cannot be written, the score is not written
    // either, and the player is told.
    ASSERT_TRUE(QDir().rmdir("record.dat"));
    put("record.dat", "500\r\n");
    QFile::remove("name.dat");
    ASSERT_TRUE(QDir().mkdir("name.dat"));
    win(" 600", "Маша");
    EXPECT_EQ(bytes("record.dat"), "500\r\n");
    EXPECT_EQ(tk->questions.size(), 2u);
    EXPECT_EQ(tk->messages.size(), 2u);
    EXPECT_EQ(caption(), "Тивирим");
}


// Two copies of the program in one folder never lose the higher record nor
// pair a score with another player's name: a copy compares the won score
// with the record on disk too, before and after the name is asked, and
// takes a higher one it finds there as its own.
TEST(TwoCopies, TheHigherRecordStays)
{
    WorkingFolder folder;
    const QByteArray anya("\"\xC0\xED\xFF\"\r\n");  // "Аня"
    const QByteArray borya("\"\xC1\xEE\xF0\xFF\"\r\n");  // "Боря"
    const std::string notSaved = "Рекорд не сохранён: пока вводилось имя, в этой папке записан рекорд выше.";

    // B started first; A saves 90; B's 9 is no record.
    {
        Copy b;
        Copy a;
        a.win(" 90", "Аня");
        b.win(" 9", "Боря");
        EXPECT_TRUE(b.tk.questions.empty());
        EXPECT_TRUE(b.tk.messages.empty());
        EXPECT_EQ(b.tk.form().caption(), "Тивирим. Король игры Аня-90 очков");
        EXPECT_EQ(b.form.state().recordScore, "90");
        EXPECT_EQ(bytes("record.dat"), "90\r\n");
        EXPECT_EQ(bytes("name.dat"), anya);
        // Above it, B's record is saved as usual.
        b.win(" 95", "Боря");
        EXPECT_EQ(b.tk.questions.size(), 1u);
        EXPECT_EQ(bytes("record.dat"), "95\r\n");
        EXPECT_EQ(bytes("name.dat"), borya);
    }

    // B started first; A saves 90; B's 90 equals it, and is no record.
    QFile::remove("record.dat");
    QFile::remove("name.dat");
    {
        Copy b;
        Copy a;
        a.win(" 90", "Аня");
        b.win(" 90", "Боря");
        EXPECT_TRUE(b.tk.questions.empty());
        EXPECT_EQ(bytes("name.dat"), anya);
        EXPECT_EQ(b.tk.form().caption(), "Тивирим. Король игры Аня-90 очков");
    }

    // Both name boxes open: B (20) answers first, then A (60).
    QFile::remove("record.dat");
    QFile::remove("name.dat");
    {
        Copy a;
        Copy b;
        a.tk.whileDialogOpen = [&] { b.win(" 20", "Боря"); };
        a.win(" 60", "Аня");
        EXPECT_EQ(bytes("record.dat"), "60\r\n");
        EXPECT_EQ(bytes("name.dat"), anya);
        EXPECT_EQ(a.tk.form().caption(), "Тивирим. Король игры Аня- 60 очков");
        EXPECT_EQ(b.tk.form().caption(), "Тивирим. Король игры Боря- 20 очков");
        EXPECT_TRUE(a.tk.messages.empty());
        EXPECT_TRUE(b.tk.messages.empty());
    }

    // Both name boxes open: A (60) answers first, then B (20), who is told.
    QFile::remove("record.dat");
    QFile::remove("name.dat");
    {
        Copy a;
        Copy b;
        b.tk.whileDialogOpen = [&] {
            b.tk.whileDialogOpen = nullptr;
            a.win(" 60", "Аня");
        };
        b.win(" 20", "Боря");
        EXPECT_EQ(bytes("record.dat"), "60\r\n");
        EXPECT_EQ(bytes("name.dat"), anya);
        ASSERT_EQ(b.tk.messages.size(), 1u);
        EXPECT_EQ(b.tk.messages[0].text, notSaved);
        EXPECT_EQ(b.tk.messages[0].style, 48);
        EXPECT_EQ(b.tk.messages[0].title, "Сообщение");
        EXPECT_EQ(b.tk.form().caption(), "Тивирим. Король игры Аня-60 очков");
        EXPECT_EQ(b.form.state().recordScore, "60");
        EXPECT_EQ(b.form.state().recordName, "Аня");
    }
    // The lock file stays, and nothing else is left beside the pair.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"name.dat", "record.dat", "record.dat.lock"}));
}

// A save that cannot be made leaves both files as they were and tells the
// player why: another copy holding the lock past the wait, a full disk, a
// file that may not be written, a lock that cannot be had. The caption and
// the record in memory stay the ones on disk, so a later win below the
// unsaved score but above the one on disk is a new record, and is saved.
TEST(TwoCopies, SavesThatCannotBeMade)
{
    const char* const old = "10\r\n";
    const char* const refused = "Рекорд не удалось сохранить: файл рекорда недоступен для записи.";
    const struct {
        const char* what;
        std::function<void(MemoryFiles&)> make;
        const char* message;
    } cases[] = {
        {"no lock can be had", [](MemoryFiles& f) { f.unwritable["record.dat.lock"] = true; }, refused},
        {"another copy holds the lock", [](MemoryFiles& f) { f.locksHeld["record.dat.lock"] = 1; },
         "Рекорд не удалось сохранить: в этой папке сейчас сохраняет рекорд другая копия игры."},
        {"a full disk", [](MemoryFiles& f) { f.diskFull = true; },
         "Рекорд не удалось сохранить: на диске нет места."},
        {"a name file that may not be written", [](MemoryFiles& f) { f.unwritable["name.dat"] = true; }, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        files.files = {{"record.dat", old}, {"name.dat", "\"x\"\r\n"}};
        FakeToolkit tk;
        Form1 form(tk, tk.services(files));
        tk.load();
        tk.answers.push_back("Аня");
        tk.text("txtResult").text_ = " 90";
        MemoryFiles before = files;
        bool broken = false;
        tk.whileDialogOpen = [&] {
            if (std::exchange(broken, true))
                return;  // the name box only
            before = files;
            c.make(files);
        };
        form.NewRecord();
        EXPECT_EQ(files.files["record.dat"], old);
        EXPECT_EQ(files.files["name.dat"], "\"x\"\r\n");
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, c.message);
        EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры x-10 очков");
        EXPECT_EQ(form.state().recordScore, "10");
        EXPECT_EQ(form.state().recordName, "x");
        // The save waited for the lock as long as a holder may take.
        EXPECT_EQ(files.lockWaits.back(), LockWait::Long);

        // The trouble is gone: 50 is below the 90 not saved, above the 10 saved.
        tk.whileDialogOpen = nullptr;
        files.unwritable = before.unwritable;
        files.locksHeld = before.locksHeld;
        files.diskFull = before.diskFull;
        tk.answers.push_back("Боря");
        tk.text("txtResult").text_ = " 50";
        form.NewRecord();
        EXPECT_EQ(tk.questions.size(), 2u);
        EXPECT_EQ(files.files["record.dat"], "50\r\n");
        EXPECT_EQ(files.files["name.dat"], "\"Боря\"\r\n");
        EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры Боря- 50 очков");
    }
}

// A start that cannot have the lock reads the record all the same but
// writes nothing: a copy holding the lock may be saving, and a lock that
// cannot be had keeps every copy from writing.
TEST(TwoCopies, StartWithoutTheLockWritesNothing)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "another copy holds the lock" : "no lock can be had");
        MemoryFiles files;
        if (held)
            files.locksHeld["record.dat.lock"] = 1;
        else
            files.unwritable["record.dat.lock"] = true;
        FakeToolkit tk;
        Form1 form(tk, tk.services(files));
        tk.load();
        EXPECT_EQ(files.writes, 0);
        EXPECT_TRUE(files.files.empty());
        EXPECT_TRUE(files.finished.empty());
        EXPECT_EQ(tk.form().caption(), "Тивирим");

        files.files = {{"record.dat", "70\r\n"}, {"name.dat", "\"x\"\r\n"}};
        FakeToolkit again;
        Form1 next(again, again.services(files));
        again.load();
        EXPECT_EQ(again.form().caption(), "Тивирим. Король игры x-70 очков");
    }
}

// No message is ever open while a copy holds the lock: with three copies
// in one folder, C saves 72, B's 45 is refused, and while B's message is
// open A saves 90 as if alone.
TEST(TwoCopies, NoMessageWhileTheLockIsHeld)
{
    WorkingFolder folder;
    Copy a;
    Copy b;
    Copy c;
    bool lockedDuringMessage = true;
    b.tk.whileDialogOpen = [&] {
        if (b.tk.messages.empty()) {
            c.win(" 72", "Вика");
        } else if (b.tk.messages.size() == 1) {
            lockedDuringMessage = !RecordFiles().lock("record.dat.lock", "record.dat", LockWait::Moment).held;
            a.win(" 90", "Аня");
        }
    };
    b.win(" 45", "Боря");
    ASSERT_EQ(b.tk.messages.size(), 1u);
    EXPECT_EQ(b.tk.messages[0].text, "Рекорд не сохранён: пока вводилось имя, в этой папке записан рекорд выше.");
    EXPECT_FALSE(lockedDuringMessage);
    EXPECT_TRUE(a.tk.messages.empty());
    EXPECT_TRUE(c.tk.messages.empty());
    EXPECT_EQ(bytes("record.dat"), "90\r\n");
    EXPECT_EQ(bytes("name.dat"), "\"\xC0\xED\xFF\"\r\n");  // "Аня"
}

// A score equal to the record this copy holds is no new record, even where
// the files no longer hold that record.
TEST_F(RecordStoreTest, EqualScoreWithTheFilesGone)
{
    put("record.dat", "90\r\n");
    put("name.dat", "\"x\"\r\n");
    start();
    QFile::remove("record.dat");
    QFile::remove("name.dat");
    win(" 90", "Игрок");
    EXPECT_TRUE(tk->questions.empty());
    EXPECT_FALSE(QFileInfo::exists("record.dat"));
    EXPECT_EQ(caption(), "Тивирим. Король игры x-90 очков");
}

// The lock and the two files, held for part of a second by a copy of the
// earlier version of the game, which locked with Qt's lock file.
class OtherCopy {
public:
    // Takes the lock, then writes the pair (when given) with a pause
    // between its two files, and lets the lock go.
    explicit OtherCopy(std::optional<std::pair<QByteArray, QByteArray>> pair)
    {
        std::promise<bool> locked;
        auto isLocked = locked.get_future();
        thread_ = std::thread([pair, &locked] {
            QLockFile lock("record.dat.lock");
            lock.setStaleLockTime(5000);
            const bool held = lock.tryLock(2000);
            locked.set_value(held);
            if (!held)
                return;
            if (pair)
                put("record.dat", pair->first);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (pair)
                put("name.dat", pair->second);
        });
        held_ = isLocked.get();
    }
    ~OtherCopy() { thread_.join(); }
    bool held() const { return held_; }

private:
    std::thread thread_;
    bool held_ = false;
};

// Copies of the earlier version may share the folder for a while. A copy
// waits for a lock that one of them holds for part of a second: at start-up
// it reads the pair the other writes, never a new score beside an old name,
// and a record it saves meanwhile is saved, with no message. The earlier
// version takes this version's lock file, when no one holds it, for one it
// may take over (it is empty, and more than 5 s old).
TEST(RecordLock, CopiesWaitForAShortHold)
{
    WorkingFolder folder;
    put("record.dat", "10\r\n");
    put("name.dat", "\"\xC0\xED\xFF\"\r\n");  // "Аня"
    {
        OtherCopy other({{"500\r\n", "\"\xC1\xEE\xF0\xFF\"\r\n"}});  // 500, "Боря"
        ASSERT_TRUE(other.held());
        Copy copy;
        EXPECT_EQ(copy.tk.form().caption(), "Тивирим. Король игры Боря-500 очков");
    }
    Copy copy;
    ASSERT_TRUE(QFileInfo("record.dat.lock").isFile());
    std::unique_ptr<OtherCopy> other;
    copy.tk.whileDialogOpen = [&] {
        QFile lock("record.dat.lock");
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
        other = std::make_unique<OtherCopy>(std::nullopt);
    };
    copy.win(" 900", "Вика");
    ASSERT_TRUE(other && other->held());
    EXPECT_TRUE(copy.tk.messages.empty());
    EXPECT_EQ(bytes("record.dat"), "900\r\n");
    EXPECT_EQ(bytes("name.dat"), "\"\xC2\xE8\xEA\xE0\"\r\n");  // "Вика"
}

// The record files are never read or written through a symbolic link: a
// link counts as a file that is there but cannot be read, so a start
// replaces nothing and a new record is told as not saved, and what a link
// leads to stays as it was, byte for byte, or is never made.
TEST(RecordFileLinks, NeverFollowed)
{
    WorkingFolder folder;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QByteArray score("5000\r\n");                     // would read as a record
    const QByteArray text = QByteArray(300000, 'x') + "\r\n";  // would be replaced by defaults
    const QByteArray good("1190\r\n");
    const QByteArray name("\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
    const struct {
        const char* what;
        std::optional<QByteArray> scoreTarget, nameTarget;  // a link, to a file holding this
        bool dangling;                                        // a link to nothing, for record.dat
        std::string startScore, startCaption;
    } cases[] = {
        {"record.dat to a score", score, std::nullopt, false, "0", "Тивирим"},
        {"name.dat to a long text", std::nullopt, text, false, "1190", "Тивирим"},
        {"both to long texts", text, text, false, "0", "Тивирим"},
        {"record.dat to nothing", std::nullopt, std::nullopt, true, "0", "Тивирим"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"record.dat", "name.dat"})
            QFile::remove(f);
        const QString scoreAt = outside.filePath("score.txt");
        const QString nameAt = outside.filePath("name.txt");
        QFile::remove(scoreAt);
        QFile::remove(nameAt);
        if (c.scoreTarget) {
            put(scoreAt.toLocal8Bit().constData(), *c.scoreTarget);
            ASSERT_TRUE(QFile::link(scoreAt, "record.dat"));
        } else if (c.dangling) {
            ASSERT_TRUE(QFile::link(scoreAt, "record.dat"));
        } else {
            put("record.dat", good);
        }
        if (c.nameTarget) {
            put(nameAt.toLocal8Bit().constData(), *c.nameTarget);
            ASSERT_TRUE(QFile::link(nameAt, "name.dat"));
        } else {
            put("name.dat", name);
        }
        const auto unchanged = [&] {
            if (c.scoreTarget) {
                EXPECT_EQ(bytes(scoreAt.toLocal8Bit().constData()), *c.scoreTarget);
            } else if (c.dangling) {
                EXPECT_FALSE(QFileInfo::exists(scoreAt));
            } else {
                EXPECT_EQ(bytes("record.dat"), good);
            }
            if (c.nameTarget) {
                EXPECT_EQ(bytes(nameAt.toLocal8Bit().constData()), *c.nameTarget);
            } else {
                EXPECT_EQ(bytes("name.dat"), name);
            }
            EXPECT_EQ(QFileInfo("record.dat").isSymLink(), c.scoreTarget || c.dangling);
            EXPECT_EQ(QFileInfo("name.dat").isSymLink(), c.nameTarget.has_value());
        };

        Copy copy;
        EXPECT_EQ(copy.form.state().recordScore, c.startScore);
        EXPECT_EQ(copy.tk.form().caption(), c.startCaption);
        unchanged();
        copy.win(" 9000", "Маша");
        ASSERT_EQ(copy.tk.messages.size(), 1u);
        EXPECT_EQ(copy.tk.messages[0].text, "Рекорд не удалось сохранить: файл рекорда недоступен для записи.");
        unchanged();
    }
}

}  // namespace
}  // namespace tivirim::testing
