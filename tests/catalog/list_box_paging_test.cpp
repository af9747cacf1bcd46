// The list box over a catalog of 100,000 styles: every move through the list and every
// return after the program changed the catalog costs about a page of reads, never a scan.
// The catalog is a scripted driver that counts its calls; the list is the catalog list
// screen, driven by a loop like the catalog list's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "catalog_scenario.h"
#include "kromat05/catalog_list_screen.h"
#include "runtime/keys.h"
#include "runtime/listbox.h"
#include "runtime/queues.h"
#include "runtime/screens.h"

namespace catalog_test {
namespace {

struct CountingCatalog {
    std::vector<std::string> keys;  // sorted, 8 characters each
    std::optional<std::size_t> current;
    long calls = 0;
};
CountingCatalog catalog;

std::string key_of(int i) {
    char k[16];
    std::snprintf(k, sizeof k, "K%06d ", i);
    return k;
}

kromats::CatalogRecord& clr() { return kromats::data().CLR; }

rt::DriverResult counting(std::uint8_t function, rt::FileControlBlock&, const rt::DriverExtra&) {
    ++catalog.calls;
    auto found = [](std::size_t i) {
        catalog.current = i;
        clr().STYLE_FILE = catalog.keys[i];
        clr().DESCRIPTION = "Style " + catalog.keys[i];
        rt::clear_error();
        return rt::DriverResult{};
    };
    auto none = [] {
        rt::set_error(rt::err::no_record);
        return rt::DriverResult{};
    };
    const std::size_t n = catalog.keys.size();
    switch (function) {
    case rt::fn::key_first: return n ? found(0) : none();
    case rt::fn::key_last: return n ? found(n - 1) : none();
    case rt::fn::key_next: return catalog.current && *catalog.current + 1 < n ? found(*catalog.current + 1) : none();
    case rt::fn::key_previous: return catalog.current && *catalog.current > 0 ? found(*catalog.current - 1) : none();
    case rt::fn::key_seek: {
        auto it = std::lower_bound(catalog.keys.begin(), catalog.keys.end(), std::string(clr().STYLE_FILE.view()));
        return it == catalog.keys.end() ? none() : found(std::size_t(it - catalog.keys.begin()));
    }
    case rt::fn::key_position:
        rt::clear_error();
        return {0, catalog.current ? std::to_string(*catalog.current + 1) : std::string()};
    case rt::fn::record_count: rt::clear_error(); return {std::uint32_t(n), {}};
    default: rt::clear_error(); return {};
    }
}

// What the program does on the list's Insert and Delete keys: add a style in the middle
// of the catalog (it becomes current), or delete the current one.
void program_changes_catalog(int key) {
    if (key == rt::key::insert) {
        const std::string added = "K050000X";
        auto it = std::lower_bound(catalog.keys.begin(), catalog.keys.end(), added);
        catalog.current = std::size_t(catalog.keys.insert(it, added) - catalog.keys.begin());
    } else if (key == rt::key::del && catalog.current) {
        catalog.keys.erase(catalog.keys.begin() + std::ptrdiff_t(*catalog.current));
        catalog.current.reset();
    }
}

void catalog_list_loop() {
    kromats::ProgramData& d = kromats::data();
    rt::QueueControlBlock& queue = d.SELECT_MODIFY$TCB$QUEUE;
    const rt::ScreenHandle screen = rt::load_screen(kromat05::catalog_list_screen);
    rt::bind_fields(screen, {queue});
    rt::open_screen(screen);
    rt::display_fields(0, 0);
    rt::list_start(1, 0, 1, 0, 1, 0, 1);
    const rt::Address key = kromats::address_of(&d.CLR$STYLE_KEY);
    for (bool running = true; running;) {
        switch (rt::list_step(counting, d.COLORS, queue, key, d.COLORS, counting)) {
        case rt::list_result::line_wanted: d.SELECT_MODIFY$QUEUE = " " + std::string(d.CLR.STYLE_FILE.view()); break;
        case rt::list_result::event:
            if (rt::event_field() == 6) running = false;
            else if (rt::event_field() == 1) program_changes_catalog(rt::key_code());
            break;
        case rt::list_result::empty: running = false; break;
        default: break;
        }
    }
    rt::list_end();
    rt::queue_free(queue);
    rt::close_screen(screen);
    rt::free_screen(screen);
}

TEST(ListBoxPaging, EveryStepThroughAHundredThousandStylesCostsAboutAPage) {
    catalog = CountingCatalog{};
    for (int i = 0; i < 100000; ++i) catalog.keys.push_back(key_of(i));
    kromats::data() = kromats::initial_program_data();
    rt::ProgramMemory::attach(kromats::program_image());

    struct Step {
        const char* keys;
        std::string top, highlighted;  // the names on the list's first and highlighted lines
    };
    const Step steps[] = {
        {"", key_of(0), key_of(0)},
        {"End", key_of(99985), key_of(99999)},
        {"PgUp", key_of(99970), key_of(99984)},
        {"Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up", key_of(99969), key_of(99969)},
        {"Home", key_of(0), key_of(0)},
        {"PgDn PgDn", key_of(30), key_of(30)},
        {"Down Down Down Down", key_of(30), key_of(34)},
        // Added far away: the page comes to it, on the line the highlight had.
        {"Insert", key_of(49997), "K050000X"},
        {"Delete", key_of(49997), key_of(50001)},  // deleted: its neighbour takes its line
        {"Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down", key_of(50002), key_of(50016)},
    };
    static std::vector<long> calls_at_wait;
    static std::vector<std::pair<std::string, std::string>> shown;
    calls_at_wait.clear();
    shown.clear();
    Script s;
    for (const Step& step : steps) {
        if (*step.keys) s.keys(step.keys);
        s.check([](const Snapshot& d) {
            calls_at_wait.push_back(catalog.calls);
            std::string top = list_line_text(d, 1).substr(1, 8);
            std::string hl;
            for (int i = 1; i <= 15; ++i)
                if (d.attribute(catalog_list.row(3 + i), catalog_list.column(5)) == highlighted)
                    hl = list_line_text(d, i).substr(1, 8);
            shown.emplace_back(top, hl);
        });
    }
    s.keys("Alt+a");
    expect_clean_end(rt::headless::run(std::move(s), catalog_list_loop));

    ASSERT_EQ(shown.size(), std::size(steps));
    long before = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(steps[i].keys);
        EXPECT_EQ(shown[i].first, steps[i].top);
        EXPECT_EQ(shown[i].second, steps[i].highlighted);
        // A step of n keys may move the page n times; each move reads at most a few pages.
        const long keys_in_step = 1 + long(std::count(steps[i].keys, steps[i].keys + std::strlen(steps[i].keys), ' '));
        EXPECT_LE(calls_at_wait[i] - before, 3 * 15 * keys_in_step + 10) << "driver calls";
        before = calls_at_wait[i];
    }
}

}  // namespace
}  // namespace catalog_test
