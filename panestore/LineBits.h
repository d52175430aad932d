#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brenmar {

// A bit for each line. Lines put in or taken out move the bits after them a word at a time:
// std::vector<bool> moves them one by one, which at the top of a pane of millions of lines costs
// an Enter more than a frame.
class LineBits {
  public:
    LineBits(std::size_t count, bool value) { assign(count, value); }

    std::size_t size() const { return size_; }
    bool operator[](std::size_t at) const { return ((words_[at / Bits] >> (at % Bits)) & 1U) != 0; }
    void set(std::size_t at, bool value) {
        const Word bit = Word{1} << (at % Bits);
        words_[at / Bits] = value ? words_[at / Bits] | bit : words_[at / Bits] & ~bit;
    }
    void assign(std::size_t count, bool value) {
        words_.assign(WordsFor(count), value ? ~Word{0} : Word{0});
        size_ = count;
    }

    // Puts `count` clear bits in before `at`.
    void insert(std::size_t at, std::size_t count) {
        size_ += count;
        words_.resize(WordsFor(size_));
        // From the top down, each word of the bits' new place is read from below it, where
        // nothing has been written yet.
        for (std::size_t to = size_; to > at + count;) {
            const std::size_t word = (to - 1) / Bits;
            const std::size_t from = std::max(word * Bits, at + count);
            writeBits(from, to - from, readBits(from - count, to - from));
            to = from;
        }
        for (std::size_t bit = at; bit < at + count;) {
            const std::size_t end = std::min((bit / Bits + 1) * Bits, at + count);
            writeBits(bit, end - bit, 0);
            bit = end;
        }
    }
    // Takes out the bits [from, to).
    void erase(std::size_t from, std::size_t to) {
        const std::size_t count = to - from;
        // From the bottom up, each word of the bits' new place is read from above it.
        for (std::size_t at = from; at < size_ - count;) {
            const std::size_t end = std::min((at / Bits + 1) * Bits, size_ - count);
            writeBits(at, end - at, readBits(at + count, end - at));
            at = end;
        }
        size_ -= count;
        words_.resize(WordsFor(size_));
    }

  private:
    using Word = std::uint64_t;
    static constexpr std::size_t Bits = 64;

    static std::size_t WordsFor(std::size_t count) { return (count + Bits - 1) / Bits; }
    static Word Low(std::size_t count) { return count >= Bits ? ~Word{0} : (Word{1} << count) - 1; }

    // The `count` (at most a word's) bits from `at`, lowest first.
    Word readBits(std::size_t at, std::size_t count) const {
        const std::size_t shift = at % Bits;
        Word bits = words_[at / Bits] >> shift;
        if (shift != 0 && shift + count > Bits) {
            bits |= words_[at / Bits + 1] << (Bits - shift);
        }
        return bits & Low(count);
    }
    // Writes `count` bits within one word, from `at`.
    void writeBits(std::size_t at, std::size_t count, Word bits) {
        const std::size_t shift = at % Bits;
        const Word mask = Low(count) << shift;
        Word& word = words_[at / Bits];
        word = (word & ~mask) | ((bits << shift) & mask);
    }

    std::vector<Word> words_;
    std::size_t size_ = 0;
};

} // namespace brenmar
