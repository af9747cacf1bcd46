// The engine's one instance and the backend it shows the display on.
#include "engine.h"

#include "runtime/display.h"

namespace rt::display {

Engine& engine() {
    static Engine e;
    return e;
}

// The backend is moved out first because assigning a fresh Engine destroys what the old one owns.
// All Screen pointers die here, and handles and opening numbers start again at 1.
void reset_engine() {
    Engine& e = engine();
    std::unique_ptr<Backend> keep = std::move(e.backend);
    e = Engine();
    e.backend = std::move(keep);
}

Screen* top_screen() {
    Engine& e = engine();
    return e.stack.empty() ? nullptr : e.stack.back();
}

Screen* find_screen(ScreenHandle h) {
    Engine& e = engine();
    auto it = e.screens.find(h);
    return it == e.screens.end() ? nullptr : it->second.get();
}

// The old backend shuts down before its successor shows the current display. Null leaves none
// installed.
void install_backend(std::unique_ptr<Backend> backend) {
    Engine& e = engine();
    if (e.backend) e.backend->shutdown();
    e.backend = std::move(backend);
    if (e.backend) e.backend->present(e.display);
}

}  // namespace rt::display

namespace rt {

void end_display() { display::install_backend(nullptr); }

}  // namespace rt
