// A table of searched positions shared by the search threads: for each, the depth searched, the
// value with its bound, and the best move. Lock-free: an entry is two words written one after the
// other, and the key is stored XOR the data, so a torn entry is read as a miss. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace vellicor::engine {

enum class Bound : std::uint8_t { Exact, Lower, Upper };

struct TableEntry {
    int value = 0;
    int depth = 0;
    Bound bound = Bound::Exact;
    std::uint32_t move = 0;  // 0: none; else the move's code (see Choice in the search)
};

class TranspositionTable {
  public:
    explicit TranspositionTable(int bits)
        : mask_((std::size_t{1} << bits) - 1), slots_(new Slot[mask_ + 1]) {}

    [[nodiscard]] std::optional<TableEntry> find(std::uint64_t key) const {
        const Slot& slot = slots_[key & mask_];
        const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
        if ((slot.check.load(std::memory_order_relaxed) ^ data) != key || data == 0) {
            return std::nullopt;
        }
        TableEntry entry;
        entry.move = static_cast<std::uint32_t>(data & 0x7FFFFFFu);
        entry.bound = static_cast<Bound>((data >> 27) & 3);
        entry.depth = static_cast<int>((data >> 29) & 0x7F);
        entry.value = static_cast<int>(static_cast<std::int32_t>(data >> 36) - kValueOffset);
        return entry;
    }

    void store(std::uint64_t key, const TableEntry& entry) {
        Slot& slot = slots_[key & mask_];
        const std::uint64_t data = (std::uint64_t{entry.move} & 0x7FFFFFFu) |
                                   (std::uint64_t(entry.bound) << 27) |
                                   (std::uint64_t(entry.depth & 0x7F) << 29) |
                                   (std::uint64_t(entry.value + kValueOffset) << 36);
        slot.data.store(data, std::memory_order_relaxed);
        slot.check.store(key ^ data, std::memory_order_relaxed);
    }

  private:
    static constexpr int kValueOffset = 1 << 25;  // values fit 27 bits with room to spare
    struct Slot {
        std::atomic<std::uint64_t> check{0};
        std::atomic<std::uint64_t> data{0};
    };
    std::size_t mask_;
    std::unique_ptr<Slot[]> slots_;
};

}  // namespace vellicor::engine
