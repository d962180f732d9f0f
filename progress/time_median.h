// The median of answer times in memory that does not grow with the answers.
// The first answers are kept as they are and give the exact median; past
// that, every time goes into a bucket: 20 ms wide up to 20 s, then buckets
// that double in width (20-40 s, 40-80 s, ...). A median whose middle times
// are under 20 s is then within 10 ms of the exact one, one above within a
// factor of 1.42; it never lies outside the times seen. The buckets are
// counts kept only over the span of buckets that hold a time, 16 bits each
// until one passes 65535, then 32: answers that cluster take a few hundred
// bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace tivirim::progress {

class TimeMedian {
public:
    static constexpr int exactCount = 16;
    static constexpr std::int64_t bucketMs = 20;
    static constexpr std::int64_t fineLimitMs = 20000;
    static constexpr int fineBuckets = int(fineLimitMs / bucketMs);
    // 20 s doubled 49 times passes the largest time there is.
    static constexpr int coarseBuckets = 50;

    TimeMedian() = default;
    TimeMedian(const TimeMedian& other);
    TimeMedian& operator=(const TimeMedian& other);
    TimeMedian(TimeMedian&&) noexcept = default;
    TimeMedian& operator=(TimeMedian&&) noexcept = default;

    // A time in ms; a negative one counts as 0.
    void add(std::int64_t ms)
    {
        // Most times fall in a bucket of the span there is already.
        if (ms >= 0 && ms < fineLimitMs && hasBuckets()) {
            const unsigned at = unsigned(int(ms / bucketMs) - low_);
            if (at < unsigned(spanSize_) && (buckets_ || narrow_[at] != 0xffff)) {
                if (buckets_)
                    ++buckets_[at];
                else
                    ++narrow_[at];
                ++count_;
                min_ = ms < min_ ? ms : min_;
                max_ = ms > max_ ? ms : max_;
                return;
            }
        }
        addAny(ms);
    }
    // The times of another taken in too, as if each had been added here:
    // the median is the one of all the times added to both.
    void merge(const TimeMedian& other);
    std::int64_t count() const { return count_; }
    // Of an even count, the mean of the two middle times; nothing for none.
    std::optional<std::int64_t> median() const;

private:
    static constexpr int bucketCount = fineBuckets + coarseBuckets;
    void addAny(std::int64_t ms);
    static int bucketOf(std::int64_t ms);
    // Counts one time more in a bucket (count of them), the span widened
    // to hold it.
    void countIn(int bucket, std::uint32_t count);
    void makeBuckets();
    // The time a bucket stands for, held within the times seen.
    std::int64_t valueOfBucket(int bucket) const;
    // The time of rank r (0 first) among those added.
    std::int64_t ranked(std::int64_t r) const;

    std::int64_t count_ = 0;
    std::int64_t min_ = 0;
    std::int64_t max_ = 0;
    std::array<std::int64_t, exactCount> exact_{};
    // Made when the exact times overflow: the counts of the buckets from
    // low_ on, spanSize_ of them.
    std::unique_ptr<std::uint16_t[]> narrow_;
    std::unique_ptr<std::uint32_t[]> buckets_;  // made when a count outgrows 16 bits
    int low_ = 0;
    int spanSize_ = 0;
    bool hasBuckets() const { return narrow_ || buckets_; }
    std::uint32_t countAt(int b) const { return buckets_ ? buckets_[std::size_t(b)] : narrow_[std::size_t(b)]; }
};

}  // namespace tivirim::progress
