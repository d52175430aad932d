#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace brenmar {

// A rising sequence of positions (where each line starts, say) that an edit changes at one
// place and moves after it, at a cost independent of its length, as Scintilla's Partitioning
// does: the values sit in a gap buffer, so putting values in or taking them out moves only those
// between the gap and the place, and moving every value after a place is one pending shift
// (`step_`) that reaches from a place on, carried over values only as far as the next edit is
// from the last.
template <typename T> class Partitioning {
  public:
    std::size_t size() const { return values_.size() - gap_; }
    T operator[](std::size_t at) const { return raw(at) + (at >= stepFrom_ ? step_ : T{}); }
    T back() const { return (*this)[size() - 1]; }

    void push_back(T value) { insert(size(), &value, 1); }
    // Keeps the first `size` values.
    void truncate(std::size_t size) {
        if (size < this->size()) {
            erase(size, this->size() - size);
        }
    }
    void clear() {
        values_.clear();
        gapAt_ = gap_ = 0;
        stepFrom_ = 0;
        step_ = T{};
    }

    // Replaces the `count` values from `at` by `inserted` values.
    void replace(std::size_t at, std::size_t count, const T* inserted, std::size_t insertedCount) {
        erase(at, count);
        insert(at, inserted, insertedCount);
    }
    // Adds `delta` to every value from `from` on.
    void shiftFrom(std::size_t from, T delta) {
        if (step_ == T{}) {
            stepFrom_ = from;
        } else if (from >= stepFrom_) {
            // Carries the pending shift over the values up to the new place.
            for (std::size_t at = stepFrom_; at < from && at < size(); ++at) {
                raw(at) += step_;
            }
            stepFrom_ = from;
        } else if (stepFrom_ - from <= size() / 8) {
            // A little back: the values between take the new shift without the pending one.
            for (std::size_t at = from; at < stepFrom_; ++at) {
                raw(at) -= step_;
            }
            stepFrom_ = from;
        } else {
            settle();
            stepFrom_ = from;
        }
        step_ += delta;
    }

    // The last place whose value is at most `value`, or 0; the values rise.
    std::size_t lastAtMost(T value) const {
        std::size_t low = 0;
        std::size_t high = size();
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            if ((*this)[middle] <= value) {
                low = middle;
            } else {
                high = middle;
            }
        }
        return low;
    }

  private:
    static constexpr std::size_t GapStep = 1024;

    T raw(std::size_t at) const { return values_[at < gapAt_ ? at : at + gap_]; }
    T& raw(std::size_t at) { return values_[at < gapAt_ ? at : at + gap_]; }

    // Applies the pending shift to every value it reaches.
    void settle() {
        for (std::size_t at = stepFrom_; at < size(); ++at) {
            raw(at) += step_;
        }
        step_ = T{};
        stepFrom_ = size();
    }

    void moveGapTo(std::size_t at) {
        if (at < gapAt_) {
            std::move_backward(values_.begin() + static_cast<std::ptrdiff_t>(at),
                               values_.begin() + static_cast<std::ptrdiff_t>(gapAt_),
                               values_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gap_));
        } else if (at > gapAt_) {
            std::move(values_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gap_),
                      values_.begin() + static_cast<std::ptrdiff_t>(at + gap_),
                      values_.begin() + static_cast<std::ptrdiff_t>(gapAt_));
        }
        gapAt_ = at;
    }

    void erase(std::size_t at, std::size_t count) {
        if (count == 0) {
            return;
        }
        moveGapTo(at);
        gap_ += count;
        // Values that leave from before the step's place move it back with them.
        if (stepFrom_ > at) {
            stepFrom_ = std::max(at, stepFrom_ >= count ? stepFrom_ - count : 0);
        }
    }

    void insert(std::size_t at, const T* values, std::size_t count) {
        if (count == 0) {
            return;
        }
        if (count > gap_) {
            const std::size_t grown = count - gap_ + std::max(GapStep, values_.size() / 4);
            const std::size_t after = values_.size() - gapAt_ - gap_;
            values_.resize(values_.size() + grown);
            std::move_backward(values_.end() - static_cast<std::ptrdiff_t>(grown + after),
                               values_.end() - static_cast<std::ptrdiff_t>(grown), values_.end());
            gap_ += grown;
        }
        moveGapTo(at);
        // New values at or after the step's place carry the pending shift already.
        const bool shifted = at > stepFrom_ || (at == stepFrom_ && at < size());
        for (std::size_t i = 0; i < count; ++i) {
            values_[gapAt_ + i] = shifted ? values[i] - step_ : values[i];
        }
        gapAt_ += count;
        gap_ -= count;
        if (!shifted) {
            stepFrom_ += count;
        }
    }

    std::vector<T> values_;
    std::size_t gapAt_ = 0;
    std::size_t gap_ = 0;
    // Every value from stepFrom_ on is raw + step_.
    std::size_t stepFrom_ = 0;
    T step_{};
};

} // namespace brenmar
