// A temporary folder that is the working directory while it lives: the
// record files and the knight's picture are looked for there.
#pragma once

#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tivirim::testing {

class WorkingFolder {
public:
    WorkingFolder()
    {
        char* cwd = getcwd(nullptr, 0);
        previous_ = cwd ? cwd : "/";
        std::free(cwd);
        if (!dir_.isValid() || chdir(dir_.path().toLocal8Bit().constData()) != 0)
            throw std::runtime_error("no temporary working folder");
    }
    ~WorkingFolder()
    {
        if (chdir(previous_.c_str()) != 0)
            std::abort();
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    QString path() const { return dir_.path(); }

private:
    std::string previous_;
    QTemporaryDir dir_;
};

}  // namespace tivirim::testing
