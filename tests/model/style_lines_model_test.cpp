// Style files against what a Save promises. Any bytes at all, read by the element list and
// saved, give a file that a second read and Save leave byte for byte as it is. And every
// element the program can hold (the description of a data line as it reads, any numbers)
// is written as a line that reads back as that element and nothing else, through the
// text-file driver both ways.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "kromat03/style_line.h"
#include "kromats/live_block.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "style/style_scenario.h"
#include "support/workspace.h"

namespace style_lines_model {

// Bytes shown with every byte that is not printable ASCII escaped, for the CI log.
std::string escaped(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else if (u < 0x20 || u >= 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else out += c;
    }
    return out + "\"";
}

struct FileBytes {
    std::string bytes;
};
void showValue(const FileBytes& f, std::ostream& os) { os << escaped(f.bytes); }

struct Line {
    std::string bytes;  // without its line end
};
void showValue(const Line& l, std::ostream& os) { os << escaped(l.bytes); }

// Pieces that lines are made of: numbers as the program writes them and as people do,
// numbers it cannot show, commas, the characters that make a comment, blanks and CRs
// where line ends are decided, bytes an editor or another system may leave, and runs
// long enough to pass the 40-character description and the 80-character record.
rc::Gen<std::string> piece() {
    return rc::gen::weightedOneOf<std::string>({
        {6, rc::gen::element<std::string>("001", "031", "7", "255", "300", "999", "1000", "-5", "+12", " 12", "x1")},
        {6, rc::gen::just(std::string(","))},
        {3, rc::gen::element<std::string>(" ", "  ", "\t", "*", "!")},
        {3, rc::gen::element<std::string>("\r", "\r ", " \r", "\r\r")},
        {2, rc::gen::element<std::string>(std::string(1, '\0'), "\xEF\xBB\xBF", "\xFF", "\xDB\xB3", "\x1A")},
        {4, rc::gen::element<std::string>("Window", "a,b", "Menu bar")},
        {2, rc::gen::map(rc::gen::inRange(1, 90), [](int n) { return std::string(std::size_t(n), 'x'); })},
    });
}

rc::Gen<std::string> line_text() {
    return rc::gen::map(rc::gen::container<std::vector<std::string>>(piece()), [](const std::vector<std::string>& ps) {
        std::string line;
        for (const std::string& p : ps) line += p;
        return line;
    });
}

// Any file: lines of those pieces, ended by LF or CRLF, the last one perhaps by nothing,
// now and then a byte-order mark in front.
rc::Gen<FileBytes> style_file() {
    return rc::gen::map(rc::gen::tuple(rc::gen::container<std::vector<std::string>>(line_text()),
                                       rc::gen::container<std::vector<bool>>(rc::gen::arbitrary<bool>()),
                                       rc::gen::arbitrary<bool>(), rc::gen::arbitrary<bool>()),
                        [](const std::tuple<std::vector<std::string>, std::vector<bool>, bool, bool>& t) {
                            const auto& [lines, crlf, mark, unended] = t;
                            FileBytes f;
                            if (mark) f.bytes = "\xEF\xBB\xBF";
                            for (std::size_t i = 0; i < lines.size(); ++i) {
                                f.bytes += lines[i];
                                if (i + 1 == lines.size() && unended) break;
                                f.bytes += i < crlf.size() && crlf[i] ? "\r\n" : "\n";
                            }
                            return f;
                        });
}

// A line that reads as data: whatever follows a first character that makes no comment.
rc::Gen<Line> data_line() {
    return rc::gen::map(line_text(), [](const std::string& text) { return Line{"1" + text}; });
}

// The element list on the file, saved at once.
void save_unchanged(const std::string& name) {
    const style_test::Outcome out = style_test::run_element_list(name, style_test::Script().keys("Alt+v"));
    RC_ASSERT(out.failure == "");
    RC_ASSERT(out.exit_status == 0);
}

std::string shown(const kromats::ElementLine& e) {
    return std::to_string(e.TAG) + "," + std::to_string(e.COLOR) + "," + std::to_string(e.MONO) + "," +
           escaped(std::string(e.DESCRIPTION.view()));
}

bool same(const kromats::ElementLine& a, const kromats::ElementLine& b) {
    return a.TAG == b.TAG && a.COLOR == b.COLOR && a.MONO == b.MONO && a.DESCRIPTION.view() == b.DESCRIPTION.view();
}

void expect_no_error(const char* step) {
    if (rt::error_code() != rt::err::none)
        RC_FAIL(std::string(step) + ": " + std::to_string(rt::error_code()) + " " + rt::error_text());
}

RC_GTEST_PROP(StyleLinesModel, ASavedFileSavesAsItIs, ()) {
    const FileBytes file = *style_file();
    test_support::Workspace ws;
    ws.write("any.sty", file.bytes);
    save_unchanged("any.sty");
    const std::string once = ws.read("any.sty");
    // What a Save writes: data lines only, each within the record and ended by LF.
    for (const std::string& line : style_test::lines_of(once)) {
        RC_ASSERT(line.size() <= kromat03::style_record_length);
        RC_ASSERT(!kromat03::is_comment_line(line));
    }
    RC_ASSERT(once.empty() || once.back() == '\n');
    save_unchanged("any.sty");
    const std::string twice = ws.read("any.sty");
    if (twice != once) RC_FAIL("the first Save wrote " + escaped(once) + ", the second " + escaped(twice));
}

RC_GTEST_PROP(StyleLinesModel, EveryElementReadsBackAsWritten, ()) {
    const std::vector<Line> lines = *rc::gen::container<std::vector<Line>>(data_line());
    std::vector<kromats::ElementLine> elements;
    for (const Line& line : lines) {
        kromats::ElementLine e;
        RC_ASSERT(kromat03::decode_style_line(line.bytes, e));
        e.TAG = std::uint8_t(*rc::gen::inRange(0, 256));
        e.COLOR = std::uint8_t(*rc::gen::inRange(0, 256));
        e.MONO = std::uint8_t(*rc::gen::inRange(0, 256));
        elements.push_back(e);
    }

    test_support::Workspace ws;
    ws.write("any.sty", "");
    kromats::data() = kromats::initial_program_data();
    rt::ProgramMemory::attach(kromats::program_image());
    kromats::ProgramData& d = kromats::data();
    d.STYLE_FILE_NAME = "any.sty";
    rt::DriverExtra normal;
    normal.number = rt::open_mode::normal;
    rt::ZORASCII(rt::fn::open, d.STY_FILE, normal);
    expect_no_error("open");
    rt::ZORASCII(rt::fn::empty_file, d.STY_FILE, {});
    expect_no_error("empty");
    for (const kromats::ElementLine& e : elements) {
        kromat03::write_style_line(e, d.STY.STYLES);
        rt::ZORASCII(rt::fn::add_record, d.STY_FILE, {});
        expect_no_error("append");
    }
    rt::ZORASCII(rt::fn::close, d.STY_FILE, {});
    expect_no_error("close");

    std::vector<kromats::ElementLine> read;
    rt::ZORASCII(rt::fn::open, d.STY_FILE, normal);
    expect_no_error("open again");
    rt::ZORASCII(rt::fn::start_reading, d.STY_FILE, {});
    while (rt::ZORASCII(rt::fn::end_of_file, d.STY_FILE, {}).value == 0) {
        rt::ZORASCII(rt::fn::read_next, d.STY_FILE, {});
        expect_no_error("read");
        kromats::ElementLine e;
        if (!kromat03::decode_style_line(d.STY.STYLES.view(), e))
            RC_FAIL("a written line reads as a comment: " + escaped(std::string(d.STY.STYLES.view())));
        read.push_back(e);
    }
    rt::ZORASCII(rt::fn::close, d.STY_FILE, {});

    RC_ASSERT(read.size() == elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (!same(read[i], elements[i]))
            RC_FAIL("element " + std::to_string(i + 1) + " " + shown(elements[i]) + " was written as " +
                    escaped(ws.read("any.sty")) + " and reads back as " + shown(read[i]));
}

}  // namespace style_lines_model
