/*
 * Takes times one by one and gives their median from a store of bounded size. The first 16 stay in
 * exact_; the 17th moves them into bucket counts, and from then on exact_ is no longer read.
 * median asks ranked for the middle ranks, and ranked either sorts a copy of the exact times or
 * walks the counts and has valueOfBucket turn a bucket back into a time.
 */
#include "progress/time_median.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tivirim::progress {

TimeMedian::TimeMedian(const TimeMedian& other)
    : count_(other.count_), min_(other.min_), max_(other.max_), exact_(other.exact_),
      buckets_(other.buckets_ ? std::make_unique<Buckets>(*other.buckets_) : nullptr)
{
}

TimeMedian& TimeMedian::operator=(const TimeMedian& other)
{
    if (this != &other) {
        // The copy is made before anything here changes, so a failed allocation leaves this object
        // as it was.
        TimeMedian copy(other);
        *this = std::move(copy);
    }
    return *this;
}

int TimeMedian::bucketOf(std::int64_t ms)
{
    if (ms < fineLimitMs)
        return int(ms / bucketMs);
    // For 50000 ms: 50000 / 20000 is 2, whose bit width is 2, so one doubling and bucket 1001, the
    // one for 40-80 s.
    const auto doublings = std::bit_width(static_cast<std::uint64_t>(ms / fineLimitMs)) - 1;
    return fineBuckets + std::min(int(doublings), coarseBuckets - 1);
}

std::int64_t TimeMedian::valueOfBucket(int bucket) const
{
    std::int64_t value;
    if (bucket < fineBuckets) {
        value = std::int64_t(bucket) * bucketMs + bucketMs / 2;
    } else {
        // The middle of [20 s * 2^k, 20 s * 2^(k+1)) by ratio.
        const double low = double(fineLimitMs) * std::ldexp(1.0, bucket - fineBuckets);
        const double middle = low * std::sqrt(2.0);
        // Compared as doubles before the cast: the middle of the last bucket is beyond what 64
        // bits hold, and casting it would be undefined.
        value = middle >= double(max_) ? max_ : std::int64_t(middle);
    }
    return std::clamp(value, min_, max_);
}

void TimeMedian::add(std::int64_t ms)
{
    ms = std::max<std::int64_t>(ms, 0);
    if (count_ == 0) {
        min_ = max_ = ms;
    } else {
        min_ = std::min(min_, ms);
        max_ = std::max(max_, ms);
    }
    if (!buckets_ && count_ < exactCount) {
        exact_[std::size_t(count_++)] = ms;
        return;
    }
    if (!buckets_) {
        buckets_ = std::make_unique<Buckets>();
        buckets_->fill(0);
        for (std::int64_t i = 0; i < count_; ++i)
            ++(*buckets_)[std::size_t(bucketOf(exact_[std::size_t(i)]))];
    }
    ++(*buckets_)[std::size_t(bucketOf(ms))];
    ++count_;
}

std::int64_t TimeMedian::ranked(std::int64_t r) const
{
    if (!buckets_) {
        std::array<std::int64_t, exactCount> sorted = exact_;
        std::sort(sorted.begin(), sorted.begin() + count_);
        return sorted[std::size_t(r)];
    }
    std::int64_t seen = 0;
    for (std::size_t b = 0; b < buckets_->size(); ++b) {
        seen += (*buckets_)[b];
        // The first bucket at which the running count passes r holds rank r.
        if (seen > r)
            return valueOfBucket(int(b));
    }
    return max_;
}

std::optional<std::int64_t> TimeMedian::median() const
{
    if (count_ == 0)
        return std::nullopt;
    const std::int64_t upper = ranked(count_ / 2);
    if (count_ % 2)
        return upper;
    // Of 4 times the middle ranks are 2 and 1. Halving the difference avoids the overflow a sum
    // could have; 10 and 15 give 12.
    const std::int64_t lower = ranked(count_ / 2 - 1);
    return lower + (upper - lower) / 2;
}

}  // namespace tivirim::progress
