#pragma once
// Shared pieces of the screen engine tests: a small data block for queue line
// records, queues filled from strings, and a test form built with the record writer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/address.h"
#include "runtime/control_blocks.h"
#include "runtime/headless.h"
#include "runtime/keys.h"
#include "runtime/queues.h"
#include "runtime/screens.h"
#include "screens/screen_writer.h"

namespace display_test {

// A test form (16 x 50), centred at display row 5, column 16, with the prompt "&Name:"
// at 2,5 above field 1:
//  1 entry "s8"  flags 0x0049 (required) at 3,5     4 list 5 x 20 at 5,5 (text start 2)
//  2 entry "s10" flags 0x0040 at 3,20               5 button " &OK " flags 0x0001 key 257 at 14,5
//  3 show-only "s10" flags 0x0200 at 3,35           6 button " &Cancel " key 256 at 14,15
//                                                   7 button " &Help " no key at 14,30
constexpr screens::ScreenWriter describe_test_form() {
    screens::ScreenWriter w;
    w.window(16, 50, {}, 0x70);
    w.text({1, 1}, screens::Text(50, '\xDB'), 0x71);
    w.prompt({2, 5}, "&Name:", {0x71, 0x74, 0x78, 0x7F, 0x7F});
    w.data_field({3, 5}, 0x0049, "s8", 8, {0x7E, 0x07, 0x78});
    w.data_field({3, 20}, 0x0040, "s10", 10, {0x7E, 0x07, 0x78});
    w.data_field({3, 35}, 0x0200, "s10", 10, {0x7E, 0x07, 0x78});
    w.list({5, 5}, 0x0002, 5, 20, 2, false, {0x30, 0x0F, 0x78});
    w.button({14, 5}, 0x0001, " &OK ", true, 257, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    w.button({14, 15}, 0x0000, " &Cancel ", true, 256, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    w.button({14, 30}, 0x0000, " &Help ", true, std::nullopt, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    return w;
}
inline constexpr auto test_form = screens::make_record<describe_test_form>();
inline constexpr int form_top = 5, form_left = 16;  // display position of the form's row 1, column 1

// A small box (5 x 20, display rows 11-15, columns 31-50) with one button, to lay
// over the form. Its button (display row 12, columns 38-42) lies over the form's list.
constexpr screens::ScreenWriter describe_test_box() {
    screens::ScreenWriter w;
    w.window(5, 20, {}, 0x4F);
    w.button({2, 8}, 0x0000, " &Yes ", true, 257, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    w.text({4, 3}, "Over it all", std::nullopt);
    return w;
}
inline constexpr auto test_box = screens::make_record<describe_test_box>();
inline constexpr int box_button_row = 12, box_button_column = 39;

// Attaches a data block whose start holds the queue line records.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        block_.fill(0);
        rt::ProgramMemory::attach(rt::ProgramImage{std::span<std::uint8_t>(block_), {}});
    }
    void TearDown() override {
        rt::queue_free(queue_);
        rt::ProgramMemory::detach();
    }

    // The queue's line record is 40 bytes at offset 16 of the block.
    rt::QueueControlBlock& queue() {
        queue_.line_record = rt::AddressField(rt::data_address(16));
        queue_.line_length = rt::U16(40);
        return queue_;
    }
    void add_lines(const std::vector<std::string>& lines) {
        rt::QueueControlBlock& q = queue();
        for (const std::string& l : lines) {
            std::string padded = l;
            padded.resize(40, ' ');
            std::memcpy(block_.data() + 16, padded.data(), 40);
            rt::queue_add(q);
        }
    }
    // Lines "xxLine 01" .. : the list shows them from the text start 2, as "Line 01".
    void add_numbered_lines(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("xxLine " + std::string(i < 10 ? "0" : "") + std::to_string(i));
        add_lines(lines);
    }

    std::array<std::uint8_t, 256> block_{};
    rt::QueueControlBlock queue_{};
};

// The form's variables, bound in placeholder order: name, description, note, list.
struct FormVariables {
    rt::Text<8> name = rt::Text<8>::blank_text();
    rt::Text<10> description = rt::Text<10>::blank_text();
    rt::Text<10> note = rt::Text<10>::blank_text();
};

inline rt::ScreenHandle open_test_form(FormVariables& v, rt::QueueControlBlock& q) {
    const rt::ScreenHandle h = rt::load_screen(test_form);
    rt::bind_fields(h, {v.name, v.description, v.note, q});
    rt::open_screen(h);
    rt::display_fields(0, 0);
    return h;
}

// Runs the test form under a script: body gets the open form after display-fields, and
// the form is freed when body returns.
class FormTest : public EngineTest {
protected:
    void run_form(rt::headless::Script script, const std::function<void(rt::ScreenHandle)>& body) {
        rt::QueueControlBlock& q = queue();
        auto out = rt::headless::run(std::move(script), [&] {
            const rt::ScreenHandle h = open_test_form(vars, q);
            body(h);
            rt::free_screen(h);
        });
        EXPECT_TRUE(out.failure.empty()) << out.failure;
    }
    void run_form(rt::headless::Script script, const std::function<void()>& body) {
        run_form(std::move(script), [&](rt::ScreenHandle) { body(); });
    }
    FormVariables vars;
};

// What one accept_event reported.
struct Event {
    int field, key, focus;
    friend bool operator==(const Event&, const Event&) = default;
};
inline Event next_event() {
    rt::accept_event();
    return Event{rt::event_field(), rt::key_code(), rt::focused_field()};
}
inline std::ostream& operator<<(std::ostream& o, const Event& e) {
    return o << "{field " << e.field << ", key " << e.key << ", focus " << e.focus << "}";
}

// Draws the colour picker's frame of line characters around the cell at (y, x), in the
// normal colour, as the picker does.
inline void show_frame_around(int y, int x) {
    rt::set_colour(-1);
    rt::show_text("\xDA\xC4\xBF", y - 1, x - 1);
    rt::show_text("\xB3", y, x - 1);
    rt::show_text("\xB3", y, x + 1);
    rt::show_text("\xC0\xC4\xD9", y + 1, x - 1);
}

}  // namespace display_test
