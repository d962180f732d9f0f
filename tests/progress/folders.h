// Test folders: a temporary folder removed afterwards, files written into
// it, and a snapshot of a tree that tells whether anything in it changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace tivirim::progress::testing {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tivirim-progress-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        // Others may enter: a test reads some folders as an unprivileged user.
        ::chmod(path_.c_str(), 0755);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // Rights taken away by a test are given back, so that all goes.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored))
                ::chmod(it->path().c_str(), it->is_directory(ignored) ? 0755 : 0644);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::uint64_t fnv1a(std::uint64_t hash, const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Every name under a folder, links not followed, with its kind, rights,
// size, last change and, for a regular file, a hash of its bytes. Pipes
// and devices are never opened.
inline std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> names;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat st {};
        const std::string path = it->path().string();
        if (::lstat(path.c_str(), &st) != 0) {
            names[path] = "gone";
            continue;
        }
        std::string what = std::to_string(st.st_mode) + "/" + std::to_string(st.st_size) + "/"
            + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode) && (st.st_mode & 0444)) {
            std::ifstream in(path, std::ios::binary);
            std::uint64_t hash = 14695981039346656037ull;
            char chunk[65536];
            while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
                hash = fnv1a(hash, chunk, std::size_t(in.gcount()));
            what += "/" + std::to_string(hash);
        }
        names[path] = what;
    }
    return names;
}

}  // namespace tivirim::progress::testing
