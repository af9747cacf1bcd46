// The screen record reader on arbitrary bytes: it either rejects them with a message or
// returns a model whose parts agree with each other. It never reads outside the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screens/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past the end.
    std::vector<std::uint8_t> record(data, data + size);
    screens::DecodeError error;
    auto model = screens::decode_screen(record, &error);
    if (!model) {
        if (error.message.empty()) std::abort();  // a rejection always says why
        return 0;
    }
    if (model->height <= 0 || model->width <= 0) std::abort();
    if (model->cells.size() != std::size_t(model->height) * std::size_t(model->width)) std::abort();
    for (std::size_t i = 0; i < model->fields.size(); ++i) {
        if (model->fields[i].number != int(i + 1)) std::abort();
    }
    for (const auto& slot : model->bindings) {
        if (slot.field < 1 || slot.field > int(model->fields.size())) std::abort();
    }
    if (model->figures.stored_bytes > size) std::abort();
    return 0;
}
