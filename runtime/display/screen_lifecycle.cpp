// load-screen to free-screen: building a live screen from its record, binding its
// variables, laying the window over the display and taking it away again.
#include <algorithm>

#include "engine.h"
#include "runtime/errors.h"

namespace rt {
using namespace display;

namespace {

// Windows stand centred on the display; a window as large as the display fills it.
void place(Screen& s) {
    s.top = std::max(1, (rows - s.model.height) / 2 + 1);
    s.left = std::max(1, (columns - s.model.width) / 2 + 1);
}

bool covers(const Screen& s, int row, int col) {  // 0-based display cell
    return row >= s.top - 1 && row < s.top - 1 + s.model.height && col >= s.left - 1 &&
           col < s.left - 1 + s.model.width;
}

// The stack without s, and the display as if s had never been opened. A window that
// is not the top one hands its saved display down to the windows above it, for the
// cells it covered: to each one up to the first that covers the cell itself.
void take_off(Screen& s) {
    Engine& e = engine();
    auto it = std::find(e.stack.begin(), e.stack.end(), &s);
    if (it == e.stack.end()) return;
    if (it + 1 == e.stack.end()) {
        e.display = s.under;
    } else {
        for (int r = 0; r < s.model.height; ++r)
            for (int c = 0; c < s.model.width; ++c) {
                const int row = s.top - 1 + r, col = s.left - 1 + c;
                if (row >= rows || col >= columns) continue;
                for (auto above = it + 1; above != e.stack.end(); ++above) {
                    (*above)->under.cells[row][col] = s.under.cells[row][col];
                    if (covers(**above, row, col)) break;
                }
            }
    }
    e.stack.erase(it);
    s.open = false;
    if (e.pending && e.pending->opening == s.opening) e.pending.reset();
    update_cursor();
}

}  // namespace

ScreenHandle load_screen(std::span<const std::uint8_t> definition) {
    screens::DecodeError problem;
    std::optional<screens::ScreenModel> model = screens::decode_screen(definition, &problem);
    if (!model || model->height < 1 || model->width < 1 || model->height > rows || model->width > columns) {
        set_error(
            err::fatal_file_error, {},
            "Invalid screen definition: " + (model ? std::string("window larger than the display") : problem.message));
        return 0;
    }
    auto s = std::make_unique<Screen>();
    s->model = std::move(*model);
    const std::size_t n = s->model.fields.size();
    s->text.assign(n, std::nullopt);
    s->queue.assign(n, nullptr);
    s->state.assign(n, FieldState{});
    place(*s);
    Engine& e = engine();
    const ScreenHandle h = e.next_handle++;
    e.screens.emplace(h, std::move(s));
    clear_error();
    return h;
}

// A binding of the wrong kind for its slot (a text for a list, a queue for a data
// field) leaves the field unbound: it shows blanks.
void bind_fields(ScreenHandle screen, std::span<const Binding> variables) {
    Screen* s = find_screen(screen);
    if (s == nullptr) return;
    const std::size_t count = std::min(variables.size(), s->model.bindings.size());
    for (std::size_t i = 0; i < count; ++i) {
        const screens::BindingSlot& slot = s->model.bindings[i];
        if (!s->has_field(slot.field)) continue;
        const std::size_t f = std::size_t(slot.field - 1);
        const Binding& b = variables[i];
        if (slot.kind == screens::BindingKind::queue) {
            s->queue[f] = b.queue;
        } else if (b.queue == nullptr && b.text.data() != nullptr) {
            s->text[f] = b.text;
        }
    }
    if (s->open) draw_fields(*s, 0, 0);
}

void open_screen(ScreenHandle screen) {
    Screen* s = find_screen(screen);
    if (s == nullptr || s->open) return;
    Engine& e = engine();
    s->under = e.display;
    s->open = true;
    s->opening = e.next_opening++;
    e.stack.push_back(s);
    lay_window(*s, e.display);
    if (!takes_focus(*s, s->focus)) s->focus = next_focusable(*s, 0, +1);
    for (int n = 1; n <= int(s->model.fields.size()); ++n) {
        if (s->model.fields[std::size_t(n - 1)].kind == screens::FieldKind::data) cursor_to_end(*s, n);
        clamp_list(*s, n);
    }
    draw_fields(*s, 0, 0);
}

void close_screen(ScreenHandle screen) {
    Screen* s = find_screen(screen);
    if (s != nullptr && s->open) take_off(*s);
}

void free_screen(ScreenHandle screen) {
    Engine& e = engine();
    auto it = e.screens.find(screen);
    if (it == e.screens.end()) return;
    if (it->second->open) take_off(*it->second);
    e.screens.erase(it);
}

int last_field() {
    const Screen* s = top_screen();
    return s == nullptr ? 0 : int(s->model.fields.size());
}

}  // namespace rt
