// The text-file driver reading arbitrary file content line by line: every line comes out
// as one 80-byte record, in order, as many as the content has lines, and the reading
// stops at the end; each line lies where text_line_places puts it, and the content read
// as bytes and rewritten with them comes back byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_workspace.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text_file_content.h"
#include "runtime/text_lines.h"

namespace {
rt::DriverResult call(std::uint8_t function, std::uint32_t number = 0) {
    rt::DriverExtra extra;
    extra.number = number;
    return rt::ZORASCII(function, fuzz::block().STY_FILE, extra);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workspace();
    fuzz::block().STYLE_FILE_NAME = "FUZZ.sty";
    fuzz::write_file("FUZZ.sty", {data, size});
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto expected = rt::files::text::split_lines(content, 80);

    call(rt::fn::open, rt::open_mode::normal);
    if (rt::error_code() != rt::err::none) std::abort();
    call(rt::fn::start_reading);
    std::size_t lines = 0;
    while (call(rt::fn::end_of_file).value == 0) {
        call(rt::fn::read_next);
        if (rt::error_code() != rt::err::none) std::abort();
        if (lines >= expected.size()) std::abort();
        const std::string& line = expected[lines];
        const char* record = fuzz::block().STY.STYLES.chars;
        if (line.size() > 80 || std::memcmp(record, line.data(), line.size()) != 0) std::abort();
        for (std::size_t i = line.size(); i < 80; ++i) {
            if (record[i] != ' ') std::abort();
        }
        ++lines;
    }
    if (lines != expected.size()) std::abort();
    call(rt::fn::read_next);
    if (rt::error_code() == rt::err::none) std::abort();  // nothing past the end

    const auto places = rt::text_line_places(content);
    if (places.size() != expected.size()) std::abort();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].start + places[i].length > size) std::abort();
        if (content.substr(places[i].start, std::min<std::size_t>(places[i].length, 80)) != expected[i]) std::abort();
    }
    std::string bytes;
    if (rt::read_text_content(fuzz::block().STY_FILE, bytes) != rt::err::none || bytes != content) std::abort();
    if (rt::rewrite_text_content(fuzz::block().STY_FILE, content) != rt::err::none) std::abort();
    call(rt::fn::close);
    if (rt::error_code() != rt::err::none) std::abort();

    call(rt::fn::open, rt::open_mode::shared_read);
    if (rt::read_text_content(fuzz::block().STY_FILE, bytes) != rt::err::none || bytes != content) std::abort();
    call(rt::fn::close);
    return 0;
}
