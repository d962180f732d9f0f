/*
 * Cuts a stream of bytes into lines and passes those that parse to the sink. feed gathers a line
 * over as many chunks as it takes, and endLine judges it and clears the state for the next. finish
 * must follow the last feed, to count a line left without its break.
 */
#include "journal/journal_reader.h"

namespace tivirim::journal {

JournalReader::JournalReader(Sink sink) : sink_(std::move(sink)) {}

void JournalReader::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view part = bytes.substr(0, newline);
        if (!overlong_) {
            // Once over the limit, the rest of the line is dropped up to its break, so line_ stays
            // within maxLine.
            if (line_.size() + part.size() > maxLine) {
                overlong_ = true;
                line_.clear();
            } else {
                line_.append(part);
            }
        }
        if (newline == std::string_view::npos)
            return;
        endLine();
        bytes.remove_prefix(newline + 1);
    }
}

void JournalReader::endLine()
{
    ++counts_.lines;
    if (!overlong_ && !line_.empty() && line_.back() == '\r')
        line_.pop_back();
    if (overlong_) {
        ++counts_.skipped;
    } else if (std::string_view(headerLine()).substr(0, headerLine().size() - 2) == line_) {
        // the header, written when the file was made
    } else if (auto entry = parseLine(line_)) {
        ++counts_.entries;
        sink_(*entry);
    } else {
        ++counts_.skipped;
    }
    line_.clear();
    overlong_ = false;
}

void JournalReader::finish()
{
    if (line_.empty() && !overlong_)
        return;
    ++counts_.lines;
    ++counts_.skipped;
    counts_.tornLastLine = true;
    line_.clear();
    overlong_ = false;
}

}  // namespace tivirim::journal
