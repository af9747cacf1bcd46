// The screen engine on arbitrary screen records: load-screen either refuses a record or
// builds a screen that can be bound, shown, drawn, walked field by field, closed and
// freed without fault. Text variables are bound at the sizes the record gives, lists to
// the catalog list's queue holding a few lines.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz_workspace.h"
#include "runtime/queues.h"
#include "runtime/screens.h"
#include "screens/screen_model.h"

namespace {

void fill_queue() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    kromats::ProgramData& d = fuzz::block();
    for (const char* line : {" BLUE      Light on blue", " DARK      Grey on black", " DEFAULT   The template"}) {
        d.SELECT_MODIFY$QUEUE = line;
        rt::queue_add(d.SELECT_MODIFY$TCB$QUEUE);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workspace();
    fill_queue();
    std::vector<std::uint8_t> record(data, data + size);
    const rt::ScreenHandle screen = rt::load_screen(record);
    auto model = screens::decode_screen(record);
    if (!screen) return 0;
    if (!model) std::abort();  // the engine took a record the reader refuses

    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<rt::Binding> bindings;
    for (const screens::BindingSlot& slot : model->bindings) {
        if (slot.kind == screens::BindingKind::queue) {
            bindings.emplace_back(fuzz::block().SELECT_MODIFY$TCB$QUEUE);
        } else {
            const std::size_t n = std::size_t(std::max(slot.size, 1));
            texts.emplace_back(new char[n]);
            for (std::size_t i = 0; i < n; ++i) texts.back()[i] = char('A' + i % 26);
            bindings.emplace_back(rt::TextRef(texts.back().get(), n));
        }
    }
    if (!bindings.empty()) rt::bind_fields(screen, bindings);
    rt::open_screen(screen);
    rt::display_fields(0, 0);
    const int fields = rt::last_field();
    for (int f = 1; f <= fields && f <= 300; ++f) {
        rt::select_field(f);
        rt::display_fields(f, f);
    }
    if (fields > 0) {
        rt::disable_fields(1, fields);
        rt::enable_fields(1, fields);
    }
    rt::close_screen(screen);
    rt::free_screen(screen);
    return 0;
}
