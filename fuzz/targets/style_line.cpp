// The style line reader on arbitrary lines. Whatever it reads, writing the element and
// reading that line back as the text-file driver reads a file gives the same element (a
// Save followed by a read loses nothing).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "kromat03/style_line.h"
#include "runtime/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    line.resize(std::min(line.find('\n'), line.size()));  // a line as the driver hands it holds no LF
    kromats::ElementLine element{};
    if (!kromat03::decode_style_line(line, element)) {
        // Only comment lines are skipped; an empty line reads as blanks.
        const char first = line.empty() ? ' ' : line[0];
        if (first != '*' && first != ' ' && first != '!') std::abort();
        return 0;
    }
    const std::string written = kromat03::encode_style_line(element);
    if (written.size() != kromat03::style_record_length) std::abort();
    const auto read_back = rt::files::text::split_lines(written + "\n", kromat03::style_record_length);
    if (read_back.size() != 1) std::abort();
    kromats::ElementLine again{};
    if (!kromat03::decode_style_line(read_back[0], again)) std::abort();  // a written line starts with its tag
    if (again.TAG != element.TAG || again.COLOR != element.COLOR || again.MONO != element.MONO) std::abort();
    if (std::memcmp(again.DESCRIPTION.chars, element.DESCRIPTION.chars, sizeof element.DESCRIPTION.chars) != 0)
        std::abort();
    return 0;
}
