/*
 * Lets the test binary act as the program under test: with child_variable set, a static
 * initialiser runs one of three small screen programs and exits with its result. Each takes the
 * terminal, opens a screen and handles events until its ending key, then closes and frees the
 * screen before it ends the display. Two of them report events in a status line that a parent can
 * wait for; the third moves a frame to the focused field.
 */
#include "terminal_child.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "kromat01/colour_grid_screen.h"
#include "kromats/identity.h"
#include "runtime/address.h"
#include "runtime/command_line.h"
#include "runtime/display.h"
#include "runtime/keys.h"
#include "runtime/program.h"
#include "runtime/queues.h"
#include "runtime/screens.h"
#include "screens/screen_writer.h"

namespace terminal_test {
namespace {

constexpr screens::ScreenWriter describe_child_form() {
    screens::ScreenWriter w;
    w.window(10, 40, {}, 0x1F);
    w.text({1, 1}, "\xDB Terminal test \xDB", 0x4E);
    w.data_field({3, 3}, 0x0040, "s10", 10, {0x70, 0x0E, 0x78});
    w.button({5, 3}, 0x0000, " &Go ", true, std::nullopt, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    // 999 is the key code that ends the loop in run_form().
    w.button({5, 15}, 0x0000, " &Quit ", true, 999, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    // Three rows show of the five lines run_form() queues, so "Item 3" is the last text drawn and
    // a parent can wait for it before it sends input.
    w.list({7, 3}, 0x0000, 3, 20, 0, false, {0x30, 0x0F, 0x78});
    return w;
}
constexpr auto child_form = screens::make_record<describe_child_form>();

constexpr screens::ScreenWriter describe_tall_window() {
    screens::ScreenWriter w;
    w.window(25, 80, {}, 0x1F);
    w.text({1, 3}, "Top row", std::nullopt);
    w.button({2, 3}, 0x0000, " &First ", true, std::nullopt, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    w.button({25, 3}, 0x0000, " &Last ", true, 998, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    return w;
}
constexpr auto tall_window = screens::make_record<describe_tall_window>();

std::array<std::uint8_t, 256> block{};

int run_form() {
    rt::ProgramMemory::attach(rt::ProgramImage{std::span<std::uint8_t>(block), {}});
    rt::QueueControlBlock q{};
    // The record address 16 and the copy to block.data() + 16 below name the same bytes; change
    // them together.
    q.line_record = rt::AddressField(rt::data_address(16));
    q.line_length = rt::U16(20);
    for (int i = 1; i <= 5; ++i) {
        char line[21];
        // Five characters and a number padded to 15 make the 20 of line_length; the terminating
        // null is not copied.
        std::snprintf(line, sizeof line, "Item %-15d", i);
        std::memcpy(block.data() + 16, line, 20);
        rt::queue_add(q);
    }
    rt::Text<10> text = rt::Text<10>::blank_text();
    // Without a usable terminal the child ends with status 1 before it draws anything.
    if (!rt::use_terminal_backend()) return 1;
    const rt::ScreenHandle h = rt::load_screen(child_form);
    rt::bind_fields(h, {text, q});
    rt::open_screen(h);
    rt::display_fields(0, 0);
    int events = 0;  // counted, so a test can tell a lost key from a repeated one
    for (;;) {
        rt::accept_event();
        if (rt::key_code() == 999) break;
        if (rt::key_code() == rt::key::f1 + 1) rt::halt(3);                     // F2: ends the program from inside
        if (rt::key_code() == rt::key::f1 + 2) throw std::runtime_error("F3");  // caught by nothing
        char status[81];
        ++events;
        std::snprintf(status, sizeof status, "F=%d K=%d C=%d T=%s| N=%d", rt::event_field(), rt::key_code(),
                      rt::list_choice(), text.clipped().c_str(), events);
        std::string shown = status;
        // Padding to the full row wipes what a longer earlier status left behind.
        shown.resize(80, ' ');
        rt::set_colour(0x07);
        rt::show_text(shown, 25, 1);
    }
    rt::close_screen(h);
    rt::free_screen(h);
    rt::end_display();
    return 0;
}

// Draws or blanks the eight cells around (y, x) and leaves the centre alone: for a field at row 6,
// column 10, the top-left corner is at row 5, column 9.
void frame(int y, int x, bool draw) {
    if (draw) {
        rt::set_colour(-1);
        rt::show_text("\xDA\xC4\xBF", y - 1, x - 1);
        rt::show_text("\xB3", y, x - 1);
        rt::show_text("\xB3", y, x + 1);
        rt::show_text("\xC0\xC4\xD9", y + 1, x - 1);
    } else {
        rt::blank_area(y - 1, x - 1, 1, 3);
        rt::blank_area(y, x - 1, 1, 1);
        rt::blank_area(y, x + 1, 1, 1);
        rt::blank_area(y + 1, x - 1, 1, 3);
    }
}

int run_grid() {
    rt::Text<40> name = rt::Text<40>::blank_text();
    if (!rt::use_terminal_backend()) return 1;
    const rt::ScreenHandle h = rt::load_screen(kromat01::colour_grid_screen);
    rt::bind_fields(h, {name});
    rt::open_screen(h);
    rt::select_field(1);
    int y = rt::field_row(1), x = rt::field_column(1);
    frame(y, x, true);
    for (;;) {
        rt::accept_event();
        if (rt::key_code() == 256) break;
        // The old frame goes first because neighbours share cells: frames around rows 6 and 8 both
        // use row 7, and blanking last would cut the new top edge.
        frame(y, x, false);
        y = rt::field_row(rt::focused_field());
        x = rt::field_column(rt::focused_field());
        frame(y, x, true);
    }
    rt::close_screen(h);
    rt::free_screen(h);
    rt::end_display();
    return 0;
}

int run_tall() {
    if (!rt::use_terminal_backend()) return 1;
    const rt::ScreenHandle h = rt::load_screen(tall_window);
    rt::open_screen(h);
    rt::display_fields(0, 0);
    // Starts at 1 so that the first event reports N=1, as in run_form().
    for (int events = 1;; ++events) {
        rt::accept_event();
        if (rt::key_code() == rt::key::cancel) break;
        char status[61];
        std::snprintf(status, sizeof status, "F=%d K=%d N=%d", rt::event_field(), rt::key_code(), events);
        std::string shown = status;
        shown.resize(40, ' ');
        rt::set_colour(0x1F);
        // The window takes 25 rows, so the status goes inside it, in the window's own colour 0x1F.
        rt::show_text(shown, tall_status_row, 3);
    }
    rt::close_screen(h);
    rt::free_screen(h);
    rt::end_display();
    return 0;
}

// Runs before the tests when the binary was started as a child.
const bool child_ran = [] {
    // Without the variable this is an ordinary test run and start-up goes on.
    const char* which = std::getenv(child_variable);
    if (which == nullptr) return false;
    // The runtime's own messages carry the name the program gives, as kromats' do.
    const char* const no_arguments[] = {"kromats", nullptr};
    (void)rt::take_command_line(1, no_arguments, kromats::identity);
    // A value other than "grid" or "tall" runs the form.
    const int status = std::strcmp(which, "grid") == 0   ? run_grid()
                       : std::strcmp(which, "tall") == 0 ? run_tall()
                                                         : run_form();
    // Exiting here keeps the child from going on to run the tests itself.
    std::exit(status);
}();

}  // namespace

std::string self_path() {
    char buf[4096];
    // readlink adds no terminating null, so the string is built from the returned length; a
    // failure gives an empty path.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

}  // namespace terminal_test
