#pragma once
// A driver's table of open files. A control block refers to its entry through its
// driver-state bytes: a tag naming the driver, the entry's slot and a generation, so a
// block whose entry has gone (or a block copied from another) is recognised as closed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/control_blocks.h"

namespace rt::files {

template <class File>
class HandleTable {
public:
    constexpr explicit HandleTable(std::uint16_t tag) : tag_(tag) {}

    File* find(const FileControlBlock& fcb) {
        State s = read(fcb);
        if (s.tag != tag_ || s.slot == 0 || s.slot > slots_.size()) return nullptr;
        Slot& slot = slots_[s.slot - 1];
        return slot.file && slot.generation == s.generation ? slot.file.get() : nullptr;
    }

    File& insert(FileControlBlock& fcb, std::unique_ptr<File> file) {
        std::size_t index = 0;
        while (index < slots_.size() && slots_[index].file) ++index;
        if (index == slots_.size()) slots_.emplace_back();
        Slot& slot = slots_[index];
        slot.file = std::move(file);
        ++slot.generation;
        write(fcb, State{tag_, std::uint32_t(index + 1), slot.generation});
        return *slot.file;
    }

    // Drops the block's entry (if any) and clears its driver state.
    void erase(FileControlBlock& fcb) {
        if (find(fcb)) slots_[read(fcb).slot - 1].file.reset();
        std::memset(fcb.driver_state, 0, sizeof fcb.driver_state);
    }

    // Drops every entry; the blocks that referred to them read as closed.
    void clear() {
        for (auto& slot : slots_) slot.file.reset();
    }

    template <class Visit>
    void for_each(Visit visit) {
        for (auto& slot : slots_) {
            if (slot.file) visit(*slot.file);
        }
    }

private:
    struct State {
        std::uint16_t tag = 0;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
    };
    struct Slot {
        std::unique_ptr<File> file;
        std::uint32_t generation = 0;
    };

    static State read(const FileControlBlock& fcb) {
        State s;
        std::memcpy(&s.tag, fcb.driver_state, 2);
        std::memcpy(&s.slot, fcb.driver_state + 2, 4);
        std::memcpy(&s.generation, fcb.driver_state + 6, 4);
        return s;
    }
    static void write(FileControlBlock& fcb, const State& s) {
        std::memset(fcb.driver_state, 0, sizeof fcb.driver_state);
        std::memcpy(fcb.driver_state, &s.tag, 2);
        std::memcpy(fcb.driver_state + 2, &s.slot, 4);
        std::memcpy(fcb.driver_state + 6, &s.generation, 4);
    }

    std::uint16_t tag_;
    std::vector<Slot> slots_;
};

}  // namespace rt::files
