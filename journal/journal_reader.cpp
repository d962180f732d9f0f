/*
 * Cuts chunks of bytes into lines and hands the entries among them to a sink, counting as it goes.
 * feed tries readAnswerLine where the line stands, and otherwise looks for the line feed itself
 * and passes the whole line to endLine. A line cut by the end of a chunk waits in line_ for the
 * next feed. line_ and overlong_ carry the state between calls, so the chunks must come in order,
 * with finish after the last one.
 */
#include "journal/journal_reader.h"

#include <cstring>

namespace tivirim::journal {

namespace {

// The header without its line break.
std::string_view headerText()
{
    static const std::string_view text = std::string_view(headerLine()).substr(0, headerLine().size() - 2);
    return text;
}

}  // namespace

JournalReader::JournalReader(Sink sink)
    : sink_([entrySink = std::move(sink)](const LineView& view) { entrySink(entryOf(view)); })
{
}

JournalReader::JournalReader(ViewSink sink) : sink_(std::move(sink)) {}

void JournalReader::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        // Most lines are answers as the game writes them: read where they
        // stand, their end found as they are read.
        if (line_.empty() && !overlong_) {
            // With a line waiting or being skipped, bytes starts in the middle of that line, so
            // this way is closed until its line feed has been met.
            if (const std::size_t length = readAnswerLine(bytes, view_)) {
                ++counts_.lines;
                ++counts_.entries;
                sink_(view_);
                bytes.remove_prefix(length + 1);
                continue;
            }
        }
        const char* found = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
        const std::size_t length = found ? std::size_t(found - bytes.data()) : bytes.size();
        const std::string_view part = bytes.substr(0, length);
        if (!found) {
            // A line the bytes end inside, kept for the bytes to come.
            if (!overlong_) {
                // A waiting line may reach maxLine exactly; one byte more drops its text, and
                // overlong_ alone remembers it until the line feed comes.
                if (line_.size() + part.size() > maxLine) {
                    overlong_ = true;
                    line_.clear();
                } else {
                    line_.append(part);
                }
            }
            return;
        }
        if (overlong_) {
            // The empty text is not looked at: endLine tests overlong_ first and counts the line
            // as skipped, so the flag is cleared after the call.
            endLine({});
        } else if (line_.empty()) {
            if (part.size() > maxLine) {
                overlong_ = true;
                endLine({});
            } else {
                endLine(part);
            }
        } else if (line_.size() + part.size() > maxLine) {
            overlong_ = true;
            line_.clear();
            endLine({});
        } else {
            line_.append(part);
            endLine(line_);
        }
        line_.clear();
        overlong_ = false;
        bytes.remove_prefix(length + 1);
    }
}

void JournalReader::endLine(std::string_view line)
{
    ++counts_.lines;
    if (overlong_) {
        ++counts_.skipped;
        return;
    }
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line == headerText())
        return;  // the header, written when the file was made
    if (readLine(line, view_)) {
        ++counts_.entries;
        sink_(view_);
    } else {
        ++counts_.skipped;
    }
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
