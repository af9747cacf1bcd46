// Writes the seed corpus under fuzz/corpus/<target>/: the program's six screen records,
// style lines and files of the examples and their edge cases, and catalogs made by the
// indexed-file driver itself (empty, with records, without key file, with entries the
// key file does not cover yet, with a torn last entry).
//   make_seeds <corpus folder> <examples folder>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "fuzz_workspace.h"
#include "kromats/screen_records.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void write_seed(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A C string passed here ends at its first NUL, because it becomes a string_view on the way in; a
// std::string keeps its full length.
Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A file that cannot be opened comes back as an empty vector, the same as an empty file.
Bytes read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Unlike fuzz::catalog, this leaves extra.key at its default instead of passing the style key's
// control block.
rt::DriverResult call(std::uint8_t function, std::uint32_t number = 0) {
    rt::DriverExtra extra;
    extra.number = number;
    return rt::ZORRTM21(function, fuzz::block().COLORS, extra);
}

// Reads the code of the latest driver call, so it has to run before another call replaces it.
// std::exit still runs the atexit handler that removes the working folder.
void check(const char* what) {
    if (rt::error_code() != rt::err::none) {
        std::cerr << what << " failed: " << rt::error_code() << '\n';
        std::exit(1);
    }
}

void add(const std::string& name, const std::string& description) {
    fuzz::block().CLR.STYLE_FILE = name;
    fuzz::block().CLR.DESCRIPTION = description;
    call(rt::fn::add_record);
    check("add");
}

// The catalog seed: a 16-bit data length, the data file, the key file.
Bytes catalog_seed(const Bytes& data, const Bytes& keys) {
    // Low byte first, as the targets read it: 300 data bytes give 0x2C, 0x01, and 0x2C | 0x01 << 8
    // is 300 again. Two bytes hold at most 65535, so the data file must stay below 64 KiB.
    Bytes seed{std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
    seed.insert(seed.end(), data.begin(), data.end());
    seed.insert(seed.end(), keys.begin(), keys.end());
    return seed;
}

// Moves the process into the private workspace, where the driver's COLORS files lie, so dir must
// be absolute. The files are read back only after a create or a close, and each later seed builds
// on the catalog left by the one before.
void catalog_seeds(const fs::path& dir) {
    fuzz::enter_workspace();
    call(rt::fn::create);
    check("create");
    write_seed(dir, "empty", catalog_seed(read_file("COLORS"), read_file("COLORS.idx")));

    call(rt::fn::open, rt::open_mode::normal);
    check("open");
    add("DEFAULT", "The template");
    add("blue", "Light on blue");
    add("Dark", "Grey on black");
    call(rt::fn::close);
    check("close");
    // keys3 is kept past this point: paired with the longer data file made below, it is a key file
    // that stops at the third record.
    const Bytes data3 = read_file("COLORS"), keys3 = read_file("COLORS.idx");
    write_seed(dir, "three", catalog_seed(data3, keys3));
    write_seed(dir, "three-no-key-file", catalog_seed(data3, {}));

    call(rt::fn::open, rt::open_mode::normal);
    check("reopen");
    add("MONO", "Monochrome");
    fuzz::block().CLR.STYLE_FILE = "blue";
    call(rt::fn::key_seek);
    check("seek");
    // Set after the seek, so that a seek filling the record area cannot overwrite the new text.
    fuzz::block().CLR.DESCRIPTION = "Changed";
    call(rt::fn::update_record);
    check("update");
    // The record was added as "Dark"; keys are compared in normalised form, so the upper-case name
    // finds it.
    fuzz::block().CLR.STYLE_FILE = "DARK";
    call(rt::fn::key_seek);
    call(rt::fn::delete_record);
    check("delete");
    call(rt::fn::close);
    const Bytes data6 = read_file("COLORS");
    write_seed(dir, "uncovered-tail", catalog_seed(data6, keys3));
    write_seed(dir, "checkpointed", catalog_seed(data6, read_file("COLORS.idx")));
    // Ten bytes are less than one entry, so the cut falls inside the last one, the deletion of
    // DARK, and those before it stay whole.
    Bytes torn(data6.begin(), data6.end() - 10);
    write_seed(dir, "torn-tail", catalog_seed(torn, keys3));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_seeds <corpus folder> <examples folder>\n";
        return 2;
    }
    // Made absolute before catalog_seeds changes the working folder; the seeds written after it
    // still use both paths.
    const fs::path corpus = fs::absolute(argv[1]), examples = fs::absolute(argv[2]);

    // The six records seed both the reader and the engine.
    for (const char* target : {"screen_record", "screen_load"}) {
        for (const kromats::ScreenRecord& r : kromats::screen_records)
            write_seed(corpus / target, std::string(r.name), Bytes(r.bytes.begin(), r.bytes.end()));
    }

    const fs::path lines = corpus / "style_line";
    // Covers missing fields, numbers too wide for three digits, signs, a comma inside the
    // description, and the three first characters (star, blank, exclamation mark) that the target
    // accepts on a skipped line.
    const char* const edge_lines[] = {"001,031,007,Window background",
                                      "5,31,7,With, a comma",
                                      "300,31,7, leading blank",
                                      "1,2",
                                      "1",
                                      ",,,",
                                      "-5,+7,1234,signs and four digits",
                                      "001,031,007,A description that is much longer than forty characters in all",
                                      "* a comment",
                                      " 001,031,007,blank first",
                                      "!bang"};
    int n = 0;
    // Names come from the position in the list, so a line inserted in the middle renames the seeds
    // after it.
    for (const char* line : edge_lines) write_seed(lines, "line-" + std::to_string(n++), bytes_of(line));

    const fs::path texts = corpus / "text_lines";
    for (const char* name : {"default.sty", "blue.sty", "dark.sty"}) {
        Bytes content = read_file(examples / name);
        write_seed(texts, name, content);
        Bytes crlf;
        for (std::uint8_t c : content) {
            if (c == '\n') crlf.push_back('\r');
            crlf.push_back(c);
        }
        write_seed(texts, std::string(name) + "-crlf", crlf);
    }
    write_seed(texts, "no-final-newline", bytes_of("001,031,007,last\n002,031,007,no end"));
    // 200 and 81 characters both exceed the 80-byte record, the second by just one; between them
    // stand an empty LF line and an empty CRLF line.
    write_seed(texts, "long-line", bytes_of(std::string(200, 'x') + "\n\n\r\n" + std::string(81, 'y')));

    const fs::path keys = corpus / "terminal_input";
    // The literal is split before "1" because a hex escape takes in every hex digit that follows:
    // "\x1b1" would be one oversized escape, not ESC and 1. In the older mouse form each byte is
    // its value plus 32, so "!!" is column 1, row 1. The lone ESC leaves the target's escape flag
    // pending at the end of input.
    const char* const sequences[] = {"\x1b[A\x1b[B\x1b[C\x1b[D",
                                     "\x1bOA\x1bOB\x1bOH\x1bOF",
                                     "\x1bOP\x1b[15~\x1b[24~",
                                     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                                     "\x1b[Z\t\r\x7f\x03",
                                     "\x1b"
                                     "x\x1b"
                                     "V\x1b"
                                     "1",
                                     "abc\xc3\xa9\xe2\x96\x88",
                                     "\x1b[<0;10;5M\x1b[<0;10;5m",
                                     "\x1b[<64;1;1M\x1b[<65;80;25M",
                                     "\x1b[M !!\x1b[M#!!",
                                     "\x1b"};
    n = 0;
    for (const char* sequence : sequences) write_seed(keys, "keys-" + std::to_string(n++), bytes_of(sequence));

    // Has to come before the library_api seeds, which read two of these files back.
    catalog_seeds(corpus / "catalog_open");

    // libkromats' entry points: each input is a style file and, cut by its first two bytes,
    // a catalog.
    const fs::path api = corpus / "library_api";
    for (const char* name : {"default.sty", "blue.sty"}) write_seed(api, name, read_file(examples / name));
    write_seed(api, "corners",
               bytes_of("\xEF\xBB\xBF* mark\r\n001,031,007,Caf\x82 \xB3 frame  \r\n\r\n 1,2,3,x\r\n12,abc\n5,31"));
    for (const char* name : {"three", "three-no-key-file"})
        write_seed(api, std::string("catalog-") + name, read_file(corpus / "catalog_open" / name));

    // Sound entries: flags, cover, then (kind, old key, record) chunks; the kind byte modulo 3 gives
    // add (0), remove (1) or replace (2), and a zero byte ends the chunks.
    const fs::path entries = corpus / "catalog_entries";
    // Pads or cuts to 1 + 8 + 33 = 42 bytes, the step by which the target walks its input; any
    // other size would shift every later chunk.
    auto chunk = [](std::uint8_t kind, std::string old_key, std::string record) {
        old_key.resize(8, ' ');
        record.resize(33, ' ');
        // Braces make one byte holding kind; parentheses would make kind zero bytes.
        Bytes b{kind};
        b.insert(b.end(), old_key.begin(), old_key.end());
        b.insert(b.end(), record.begin(), record.end());
        return b;
    };
    auto seed_of = [&](std::uint8_t flags, std::uint8_t cover, std::initializer_list<Bytes> chunks) {
        Bytes b{flags, cover};
        for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
        return b;
    };
    // Adds use 3, since 3 % 3 is 0 while a plain 0 byte would end the chunks. The names are padded
    // to eight characters by hand so that the description starts right after the key field.
    const Bytes add_a = chunk(3, "", "DEFAULT The template"), add_b = chunk(3, "", "blue    Light on blue"),
                add_c = chunk(3, "", "Dark    Grey on black"), replace_b = chunk(2, "BLUE", "BLUE    Changed"),
                remove_c = chunk(1, "DARK", "");
    // The target takes cover modulo the entry count plus one: 5 % 6 covers all five entries.
    write_seed(entries, "all-covered", seed_of(0, 5, {add_a, add_b, add_c, replace_b, remove_c}));
    // 2 % 6 covers the first two adds, leaving three entries for the open to replay.
    write_seed(entries, "tail-replayed", seed_of(0, 2, {add_a, add_b, add_c, replace_b, remove_c}));
    write_seed(entries, "no-key-file", seed_of(2, 0, {add_a, add_b, add_c, replace_b}));
    // 0x51 sets bit 1, which cuts the data's end, and 0x51 >> 4 makes the cut 5 bytes. Cover 3 % 5
    // keeps the torn replacement outside the key file.
    write_seed(entries, "torn-last", seed_of(0x51, 3, {add_a, add_b, add_c, replace_b}));
    return 0;
}
