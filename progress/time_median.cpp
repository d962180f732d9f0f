/*
 * Keeps the first sixteen times as they are, then moves them into a histogram and from there on
 * only counts. add() handles the common case in the header and leaves the rest to addAny; that and
 * merge switch to buckets through makeBuckets, and all other counting goes through countIn, which
 * widens the span and the counters when needed. At most one of the two count arrays exists at a
 * time, and its being there is what marks the switch. median() reads either form through ranked().
 */
#include "progress/time_median.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tivirim::progress {

// The arrays are owned, so each is copied in full, spanSize_ counts long; otherwise a copy would
// have no counts of its own.
TimeMedian::TimeMedian(const TimeMedian& other)
    : count_(other.count_), min_(other.min_), max_(other.max_), exact_(other.exact_),
      low_(other.low_), spanSize_(other.spanSize_)
{
    if (other.buckets_) {
        buckets_ = std::make_unique<std::uint32_t[]>(std::size_t(spanSize_));
        std::copy(other.buckets_.get(), other.buckets_.get() + spanSize_, buckets_.get());
    }
    if (other.narrow_) {
        narrow_ = std::make_unique<std::uint16_t[]>(std::size_t(spanSize_));
        std::copy(other.narrow_.get(), other.narrow_.get() + spanSize_, narrow_.get());
    }
}

// The copy is made before anything here changes, so a failed allocation leaves this object as it
// was.
TimeMedian& TimeMedian::operator=(const TimeMedian& other)
{
    if (this != &other) {
        TimeMedian copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Expects ms of 0 or more. 19999 ms goes to bucket 999, the last fine one; 45000 ms gives 45000 /
// 20000 = 2, one doubling, so bucket 1001, which holds 40 to 80 s.
int TimeMedian::bucketOf(std::int64_t ms)
{
    if (ms < fineLimitMs)
        return int(ms / bucketMs);
    const auto doublings = std::bit_width(static_cast<std::uint64_t>(ms / fineLimitMs)) - 1;
    return fineBuckets + std::min(int(doublings), coarseBuckets - 1);
}

std::int64_t TimeMedian::valueOfBucket(int bucket) const
{
    std::int64_t value;
    if (bucket < fineBuckets) {
        // Bucket 5 holds 100 to 119 ms and stands for 110.
        value = std::int64_t(bucket) * bucketMs + bucketMs / 2;
    } else {
        // The middle of [20 s * 2^k, 20 s * 2^(k+1)) by ratio.
        const double low = double(fineLimitMs) * std::ldexp(1.0, bucket - fineBuckets);
        const double middle = low * std::sqrt(2.0);
        // Compared as doubles before the cast, so that only a middle below max_, which fits in 64
        // bits, is ever cast.
        value = middle >= double(max_) ? max_ : std::int64_t(middle);
    }
    // If every time was 101 ms, the bucket's 110 is brought back to 101.
    return std::clamp(value, min_, max_);
}

// A count of 0 only widens the span. Neither count_ nor min_ and max_ are touched: they are the
// caller's to keep.
void TimeMedian::countIn(int bucket, std::uint32_t count)
{
    if (bucket < low_ || bucket >= low_ + spanSize_) {
        // Widened a few buckets past what is needed, so that times coming
        // one bucket further each seldom move it.
        constexpr int step = 16;
        // With no span yet, low_ means nothing, so the bucket alone is the start. Only the side
        // that grows gets the extra room: a first bucket 50 gives buckets 34 to 66, and bucket 70
        // after it extends them to 86, the low end staying.
        const int low = spanSize_ ? std::min(low_, bucket) : bucket;
        const int high = spanSize_ ? std::max(low_ + spanSize_, bucket + 1) : bucket + 1;
        const int newLow = std::max(0, low - (low < low_ || !spanSize_ ? step : 0));
        const int newHigh = std::min(bucketCount, high + (high > low_ + spanSize_ ? step : 0));
        if (buckets_) {
            auto counts = std::make_unique<std::uint32_t[]>(std::size_t(newHigh - newLow));
            std::fill(counts.get(), counts.get() + (newHigh - newLow), 0u);
            std::copy(buckets_.get(), buckets_.get() + spanSize_, counts.get() + (low_ - newLow));
            buckets_ = std::move(counts);
        } else {
            auto counts = std::make_unique<std::uint16_t[]>(std::size_t(newHigh - newLow));
            std::fill(counts.get(), counts.get() + (newHigh - newLow), std::uint16_t(0));
            if (narrow_)
                std::copy(narrow_.get(), narrow_.get() + spanSize_, counts.get() + (low_ - newLow));
            narrow_ = std::move(counts);
        }
        // Set only after the copying, which needs the old low_ and spanSize_ to place the old
        // counts.
        low_ = newLow;
        spanSize_ = newHigh - newLow;
    }
    const std::size_t at = std::size_t(bucket - low_);
    // Checked before adding, so a 16-bit count never wraps. The change to 32 bits is for the whole
    // span and is not undone.
    if (!buckets_ && std::uint32_t(narrow_[at]) + count > 0xffff) {
        buckets_ = std::make_unique<std::uint32_t[]>(std::size_t(spanSize_));
        std::copy(narrow_.get(), narrow_.get() + spanSize_, buckets_.get());
        narrow_.reset();
    }
    if (buckets_)
        buckets_[at] += count;
    else
        narrow_[at] = std::uint16_t(narrow_[at] + count);
}

// Needs count_ to be still the number of times in exact_, and min_ and max_ to take in the new
// times already, so that the span is wide enough for those too.
void TimeMedian::makeBuckets()
{
    // The span of the exact times first, so that it is made once.
    countIn(bucketOf(min_), 0);
    countIn(bucketOf(max_), 0);
    for (std::int64_t i = 0; i < count_; ++i)
        countIn(bucketOf(exact_[std::size_t(i)]), 1);
}

void TimeMedian::addAny(std::int64_t ms)
{
    ms = std::max<std::int64_t>(ms, 0);
    if (count_ == 0) {
        min_ = max_ = ms;
    } else {
        min_ = std::min(min_, ms);
        max_ = std::max(max_, ms);
    }
    // The sixteenth time still fits here; the seventeenth brings the change to buckets.
    if (!hasBuckets() && count_ < exactCount) {
        exact_[std::size_t(count_++)] = ms;
        return;
    }
    if (!hasBuckets())
        makeBuckets();
    countIn(bucketOf(ms), 1);
    ++count_;
}

void TimeMedian::merge(const TimeMedian& other)
{
    if (other.count_ == 0)
        return;
    if (count_ == 0) {
        *this = other;
        return;
    }
    min_ = std::min(min_, other.min_);
    max_ = std::max(max_, other.max_);
    // 10 and 6 times stay exact; 10 and 7 go to buckets.
    if (!hasBuckets() && !other.hasBuckets() && count_ + other.count_ <= exactCount) {
        for (std::int64_t i = 0; i < other.count_; ++i)
            exact_[std::size_t(count_++)] = other.exact_[std::size_t(i)];
        return;
    }
    if (!hasBuckets())
        makeBuckets();
    if (other.hasBuckets()) {
        // The two spans may start at different buckets, so the index is turned into the bucket's
        // own number first.
        for (int b = 0; b < other.spanSize_; ++b)
            if (const std::uint32_t n = other.countAt(b))
                countIn(other.low_ + b, n);
    } else {
        for (std::int64_t i = 0; i < other.count_; ++i)
            countIn(bucketOf(other.exact_[std::size_t(i)]), 1);
    }
    // Added last, as makeBuckets above goes by the old count_.
    count_ += other.count_;
}

// r must be from 0 to count_ - 1. The exact times are sorted in a copy, as this is const. In
// buckets, counts of 3 and 2 with r = 3 pass the first (3 is not above 3) and stop at the second
// (5 is).
std::int64_t TimeMedian::ranked(std::int64_t r) const
{
    if (!hasBuckets()) {
        std::array<std::int64_t, exactCount> sorted = exact_;
        std::sort(sorted.begin(), sorted.begin() + count_);
        return sorted[std::size_t(r)];
    }
    std::int64_t seen = 0;
    for (int b = 0; b < spanSize_; ++b) {
        seen += countAt(b);
        if (seen > r)
            return valueOfBucket(low_ + b);
    }
    return max_;
}

std::optional<std::int64_t> TimeMedian::median() const
{
    if (count_ == 0)
        return std::nullopt;
    // Five times take rank 2 alone; four take ranks 2 and 1.
    const std::int64_t upper = ranked(count_ / 2);
    if (count_ % 2)
        return upper;
    const std::int64_t lower = ranked(count_ / 2 - 1);
    // Half the difference is added, since the sum of two large times could overflow. It rounds
    // down: 10 and 15 give 12.
    return lower + (upper - lower) / 2;
}

}  // namespace tivirim::progress
