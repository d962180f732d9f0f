// A Form1 on the in-memory toolkit and in-memory record files, loaded as
// at start-up.
#pragma once

#include <gtest/gtest.h>

#include "grid/square_table.h"
#include "shell/form1.h"
#include "tests/fake_toolkit.h"

namespace tivirim::testing {

class GameTest : public ::testing::Test {
protected:
    // The members, form among them, are built before this body runs, so the record files are there
    // for the load in SetUp() but not yet for Form1's constructor.
    GameTest()
    {
        files.files["record.dat"] = "0\r\n";
        files.files["name.dat"] = "\"НЕИЗВЕСТНЫЙ\"\r\n";
    }
    void SetUp() override { tk.load(); }

    GameState& s() { return form.state(); }
    FakeButton& squareButton(const std::string& name)
    {
        // The name must be a square of the board: the result is used without a null test.
        return tk.button(squareNamed(name)->control);
    }
    // How many of the 64 square buttons meet the test.
    template <class Test>
    int countSquares(Test test)
    {
        int n = 0;
        for (const Square& sq : squareTable())
            n += test(tk.button(sq.control)) ? 1 : 0;
        return n;
    }
    int squaresShown()
    {
        return countSquares([](const FakeButton& b) { return b.visible(); });
    }
    std::string text(std::string_view box) { return tk.text(box).text(); }
    float left(std::string_view image) { return tk.img(image).left(); }
    bool racing() { return tk.tmr("tmrMyTimer").enabled() && tk.tmr("tmrMyTimer2").enabled(); }
    // Not the opposite of racing(): with just one of the two timers on, both are false.
    bool raceStopped() { return !tk.tmr("tmrMyTimer").enabled() && !tk.tmr("tmrMyTimer2").enabled(); }

    // The order matters: form is built from tk and files, so it must be declared after them.
    FakeToolkit tk;
    MemoryFiles files;
    Form1 form{tk, tk.services(files)};
};

}  // namespace tivirim::testing
