// The context text and the two screen state words. The engine keeps them for the
// procedures; nothing it shows depends on them.
#include "engine.h"
#include "runtime/text.h"

namespace rt {
using namespace display;

namespace {
constexpr std::size_t context_length = 256;
}

std::string get_context_text() { return engine().context; }

void set_context_text(std::string_view text) {
    engine().context = clip(text.substr(0, std::min(text.size(), context_length)));
}

void restore_context_text(std::string_view saved) { set_context_text(saved); }

void set_screen_state_word(int which, int value) {
    if (which == 1 || which == 2) engine().state_word[which - 1] = value;
}

int screen_state_word(int which) { return which == 1 || which == 2 ? engine().state_word[which - 1] : 0; }

}  // namespace rt
