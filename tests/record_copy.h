// One copy of the program over the real record files of the working
// folder, on the in-memory toolkit: started when made, and won at will.
#pragma once

#include <string>

#include "record/record_files.h"
#include "shell/form1.h"
#include "tests/fake_toolkit.h"

namespace tivirim::testing {

struct Copy {
    FakeToolkit tk;
    RecordFiles files;
    Form1 form{tk, tk.services(files)};
    Copy() { tk.load(); }
    // A won game with this score in the score box; the name is typed if
    // the name box opens.
    void win(const std::string& score, const std::string& name)
    {
        tk.answers.push_back(name);
        tk.text("txtResult").text_ = score;
        form.NewRecord();
    }
    std::string message() const { return tk.messages.empty() ? "" : tk.messages.back().text; }
};

}  // namespace tivirim::testing
