// Reading a journal as its bytes come, chunk by chunk, with memory bounded
// by the longest line kept: a line longer than any the game writes is
// skipped without being held. Lines whole in a chunk are read where they
// stand; only a line the chunk ends inside is kept for the next.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace tivirim::journal {

struct ReadCounts {
    std::int64_t lines = 0;    // lines seen, the header and a torn last line included
    std::int64_t entries = 0;  // lines read as entries
    std::int64_t skipped = 0;  // lines that are no entry (the header aside)
    bool tornLastLine = false; // the bytes end inside a line

    // The counts of another journal's lines taken in too.
    ReadCounts& operator+=(const ReadCounts& other)
    {
        lines += other.lines;
        entries += other.entries;
        skipped += other.skipped;
        tornLastLine = tornLastLine || other.tornLastLine;
        return *this;
    }
};

class JournalReader {
public:
    using Sink = std::function<void(const Entry&)>;
    // Each entry read in place: its views last only for the call.
    using ViewSink = std::function<void(const LineView&)>;
    // Longer lines are skipped; the game's lines are a few hundred bytes.
    static constexpr std::size_t maxLine = 4096;

    explicit JournalReader(Sink sink);
    explicit JournalReader(ViewSink sink);
    void feed(std::string_view bytes);
    // The end of the bytes: a last line with no line break is torn (a copy
    // was killed while writing it) and skipped.
    void finish();
    // Whether the bytes fed so far end inside a line: a line still to be
    // finished by bytes yet to come, or torn if none come.
    bool pending() const { return overlong_ || !line_.empty(); }
    const ReadCounts& counts() const { return counts_; }

private:
    void endLine(std::string_view line);

    ViewSink sink_;
    LineView view_;  // each line's, kept so as not to be made for each
    std::string line_;
    bool overlong_ = false;
    ReadCounts counts_;
};

}  // namespace tivirim::journal
