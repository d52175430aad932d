#include "Unit1/pane/SelectionBytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace brenmar {
namespace {

// Below this a slice is not worth a thread of its own.
constexpr std::size_t BytesPerThread = 8 << 20;
constexpr std::size_t MostThreads = 8;

} // namespace

SelectionBytes::SelectionBytes(TextView bytes) : size_(bytes.size()) {
    if (bytes.empty()) {
        return;
    }
    // Small pages: asking for huge ones can make the kernel compact memory at the first touch,
    // which costs the window tens of milliseconds now and then instead of a steady few.
    capacity_ = bytes.size();
    void* block = mmap(nullptr, capacity_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    data_ = static_cast<char*>(block);
    // The copying is mostly the first touch of each new page; threads take those faults side
    // by side.
    const std::size_t slices = std::clamp<std::size_t>(
        bytes.size() / BytesPerThread, 1,
        std::min<std::size_t>(MostThreads, std::max(1U, std::thread::hardware_concurrency())));
    const auto copySlice = [&](std::size_t slice) {
        const std::size_t from = bytes.size() * slice / slices;
        const std::size_t to = bytes.size() * (slice + 1) / slices;
        std::memcpy(data_ + from, bytes.data() + from, to - from);
    };
    std::vector<std::thread> workers;
    workers.reserve(slices - 1);
    for (std::size_t slice = 1; slice < slices; ++slice) {
        workers.emplace_back(copySlice, slice);
    }
    copySlice(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
}

SelectionBytes::~SelectionBytes() {
    clear();
}

SelectionBytes::SelectionBytes(SelectionBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SelectionBytes& SelectionBytes::operator=(SelectionBytes&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void SelectionBytes::clear() {
    if (data_ != nullptr) {
        munmap(data_, capacity_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace brenmar
