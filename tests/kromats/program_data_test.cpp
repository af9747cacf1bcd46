// The global data block, byte for byte: layout, descriptors, control blocks, start values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kromats/live_block.h"
#include "runtime/program.h"

namespace {

using kromats::ProgramData;
using Bytes = std::vector<std::uint8_t>;

// Checks the global data block both as a freshly built value, read byte by byte at numeric
// offsets, and as the live block that the runtime addresses and initialises. The small readers
// here view a ProgramData as plain bytes, so a test compares what is stored and not what a
// member's type makes of it. Layout numbers written by hand are held against offsetof and sizeof,
// and the later tests reuse the same numbers as literals. The ProgramStart tests share the one
// block behind kromats::data(), which is reset around each of them, and they end by detaching the
// runtime's program memory.
const std::uint8_t* raw(const ProgramData& d) { return reinterpret_cast<const std::uint8_t*>(&d); }
// Copies the half-open range from offset to offset + size, so the result does not depend on d
// afterwards. Nothing checks the range: the caller must keep offset + size within
// sizeof(ProgramData).
Bytes bytes_at(const ProgramData& d, std::size_t offset, std::size_t size) {
    return Bytes(raw(d) + offset, raw(d) + offset + size);
}
// Builds the value from single bytes, lowest first, because fields here lie at odd offsets: the
// first code address is at 38 + 3 = 41, where a direct 32-bit load would be misaligned. Each byte
// is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by 24 would
// not fit an int. The bytes 0x34, 0x12, 0, 0 give 0x1234.
std::uint32_t u32_at(const ProgramData& d, std::size_t offset) {
    const std::uint8_t* p = raw(d) + offset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// The shift and the OR are done in int, whose result is at most 0xFFFF here, so the cast back to
// 16 bits loses nothing.
std::uint16_t u16_at(const ProgramData& d, std::size_t offset) {
    const std::uint8_t* p = raw(d) + offset;
    return std::uint16_t(p[0] | p[1] << 8);
}
// Overwrites the whole object representation, field borders ignored, so T must be a plain record
// whose bytes may be replaced freely.
template <class T>
void fill(T& record, char c) {
    std::fill_n(reinterpret_cast<std::uint8_t*>(&record), sizeof record, std::uint8_t(c));
}
// The form in which the block stores a reference to one of its own parts: a 32-bit number counted
// from rt::data_base, not a pointer of the host. The procedure table at offset 38 is therefore
// stored as data_base + 38.
std::uint32_t addr(std::size_t offset) { return rt::data_base + std::uint32_t(offset); }

// Where every datum of the block lies, added up from the sizes of the layout.
struct Placement {
    // Compared with the name in the other table as well as shown in failure messages, so both
    // tables must spell it alike.
    const char* name;
    std::size_t offset, size;
};
// Each offset is the sum of the sizes above it: CLR lies at 38 + 42 = 80 and STY at 80 + 33 = 113.
// A datum that grows or is inserted moves all rows below it, and with them block_size and the
// literal offsets in the tests further down.
const Placement placements[] = {
    {"module header", 0, 8},
    {"kromat01$", 8, 6},
    {"kromat02$", 14, 6},
    {"kromat03$", 20, 6},
    {"kromat04$", 26, 6},
    {"kromat05$", 32, 6},
    {"procedure table", 38, 42},
    {"CLR", 80, 33},
    {"STY", 113, 80},
    {"STYLE_FILE_NAME", 193, 20},
    {"COLOR_BYTE", 213, 1},
    {"COLOR_NAME", 214, 40},
    {"MESSAGE_LINES", 254, 135},
    {"SELECT_MODIFY$QUEUE", 389, 40},
    {"SELECT_STYLE$MEMQUEUE", 429, 45},
    {"CLR$TYPE", 474, 47},
    {"STY$TYPE", 521, 20},
    {"MESSAGE_LINES$TYPE", 541, 26},
    {"SELECT_MODIFY$TYPE$QUEUE", 567, 10},
    {"SELECT_STYLE$TYPE$MEMQUEUE", 577, 30},
    {"COLORS$NAME", 607, 6},
    {"CLR$STYLE_KEY$NAME", 613, 13},
    {"COLORS", 626, 43},
    {"STY_FILE", 669, 43},
    {"COLORS$KEYS", 712, 4},
    {"CLR$STYLE_KEY", 716, 25},
    {"SELECT_MODIFY$TCB$QUEUE", 741, 26},
    {"SELECT_STYLE$TCB$MEMQUEUE", 767, 26},
};
// The last row ends here: 767 + 26 = 793.
constexpr std::size_t block_size = 793;

// Takes name, offset and size from one token, so a row cannot pair the name of one member with the
// place of another. The header and the procedure table are written out below because their names
// in the tables are not member names.
#define PLACE(m) \
    { #m, offsetof(ProgramData, m), sizeof(ProgramData::m) }
// Must keep the order of placements, as the two are compared index by index.
const Placement actual[] = {
    {"module header", offsetof(ProgramData, header), sizeof(ProgramData::header)},
    PLACE(kromat01$),
    PLACE(kromat02$),
    PLACE(kromat03$),
    PLACE(kromat04$),
    PLACE(kromat05$),
    {"procedure table", offsetof(ProgramData, procedure_table), sizeof(ProgramData::procedure_table)},
    PLACE(CLR),
    PLACE(STY),
    PLACE(STYLE_FILE_NAME),
    PLACE(COLOR_BYTE),
    PLACE(COLOR_NAME),
    PLACE(MESSAGE_LINES),
    PLACE(SELECT_MODIFY$QUEUE),
    PLACE(SELECT_STYLE$MEMQUEUE),
    PLACE(CLR$TYPE),
    PLACE(STY$TYPE),
    PLACE(MESSAGE_LINES$TYPE),
    PLACE(SELECT_MODIFY$TYPE$QUEUE),
    PLACE(SELECT_STYLE$TYPE$MEMQUEUE),
    PLACE(COLORS$NAME),
    PLACE(CLR$STYLE_KEY$NAME),
    PLACE(COLORS),
    PLACE(STY_FILE),
    PLACE(COLORS$KEYS),
    PLACE(CLR$STYLE_KEY),
    PLACE(SELECT_MODIFY$TCB$QUEUE),
    PLACE(SELECT_STYLE$TCB$MEMQUEUE),
};
#undef PLACE

TEST(ProgramData, LayoutIsContiguousInDeclaredOrder) {
    // Fatal on purpose: the loop indexes both arrays with one counter and would run past the end
    // of a shorter one.
    ASSERT_EQ(std::size(actual), std::size(placements));
    // The first byte after the previous datum. A gap or an overlap in the hand-written table shows
    // up as an offset that differs from it.
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(placements); ++i) {
        EXPECT_STREQ(actual[i].name, placements[i].name);
        EXPECT_EQ(actual[i].offset, placements[i].offset) << placements[i].name;
        EXPECT_EQ(actual[i].size, placements[i].size) << placements[i].name;
        EXPECT_EQ(placements[i].offset, next) << placements[i].name << " does not follow its predecessor";
        next = placements[i].offset + placements[i].size;
    }
    // sizeof would reveal padding after the last member, which no single offset shows; the check
    // of next reveals a table that stops short of the block's end.
    EXPECT_EQ(sizeof(ProgramData), block_size);
    EXPECT_EQ(next, block_size);
}

// STYLE_FILE takes the first 8 bytes of CLR, which puts DESCRIPTION at 88 and leaves it 33 - 8 =
// 25 bytes. The message lines are 45 bytes apart. In the queue record three single bytes come
// first, then 40 bytes of description from 3 to 42, so FIFTH starts at 43.
TEST(ProgramData, FieldsOfTheRecords) {
    EXPECT_EQ(offsetof(ProgramData, CLR.STYLE_FILE), 80u);
    EXPECT_EQ(offsetof(ProgramData, CLR.DESCRIPTION), 88u);
    EXPECT_EQ(offsetof(ProgramData, MESSAGE_LINES.MESSAGE_LINE2), 254u + 45);
    EXPECT_EQ(offsetof(ProgramData, MESSAGE_LINES.MESSAGE_LINE3), 254u + 90);
    const std::size_t mem = offsetof(ProgramData, SELECT_STYLE$MEMQUEUE);
    EXPECT_EQ(offsetof(ProgramData, SELECT_STYLE$MEMQUEUE.MEM.TAG), mem + 0);
    EXPECT_EQ(offsetof(ProgramData, SELECT_STYLE$MEMQUEUE.MEM.COLOR), mem + 1);
    EXPECT_EQ(offsetof(ProgramData, SELECT_STYLE$MEMQUEUE.MEM.MONO), mem + 2);
    EXPECT_EQ(offsetof(ProgramData, SELECT_STYLE$MEMQUEUE.MEM.DESCRIPTION), mem + 3);
    EXPECT_EQ(offsetof(ProgramData, SELECT_STYLE$MEMQUEUE.MEM.FIFTH), mem + 43);
}

TEST(ProgramData, HeaderModuleRecordsAndProcedureTable) {
    // Being constexpr, this makes the compiler evaluate initial_program_data(), so the test stops
    // compiling if the start values ever need work at run time.
    constexpr ProgramData d = kromats::initial_program_data();
    EXPECT_EQ(u32_at(d, 0), 0u);
    EXPECT_EQ(u32_at(d, 4), addr(38)) << "the header names the procedure table";
    // Five records of 6 bytes fill offsets 8 to 37, right up to the procedure table.
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ(bytes_at(d, 8 + 6 * m, 6), (Bytes{0, 0, 0, 0, 0xFF, 0xFF})) << "module " << m + 1;
    // Six records of 7 bytes: three fixed bytes, then the four-byte code address for index r. The
    // last one starts at 38 + 35 = 73 and ends at 80, where CLR begins.
    for (int r = 0; r < 6; ++r) {
        const std::size_t at = 38 + 7 * r;
        EXPECT_EQ(bytes_at(d, at, 3), (Bytes{0x34, 0x12, 0})) << "record " << r + 1;
        EXPECT_EQ(u32_at(d, at + 3), rt::code_address(r).value) << "record " << r + 1;
    }
}

TEST(ProgramData, TypeDescriptorBytes) {
    constexpr ProgramData d = kromats::initial_program_data();
    // A string_view made from a literal leaves out the terminating zero, which is why the part
    // after each name below begins with an explicit 0.
    auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The parts add up to 4 + 14 + 8 + 15 + 6 = 47 bytes.
    const Bytes catalog = join({{0x16, 0x18, 0, 0},
                                text("CLR:STYLE_FILE"),
                                {0, 0x12, 8, 0, 0, 0x18, 8, 0},
                                text("CLR:DESCRIPTION"),
                                {0, 0x12, 25, 0, 0, 0x00}});
    // Checks the expected bytes themselves against the size in the placement table, so a slip in
    // typing them is told apart from a wrong descriptor.
    ASSERT_EQ(catalog.size(), 47u);
    EXPECT_EQ(Bytes(std::begin(d.CLR$TYPE.bytes), std::end(d.CLR$TYPE.bytes)), catalog);

    const Bytes style = join({{0x16, 0x18, 0, 0}, text("STY:STYLES"), {0, 0x12, 80, 0, 0, 0x00}});
    EXPECT_EQ(Bytes(std::begin(d.STY$TYPE.bytes), std::end(d.STY$TYPE.bytes)), style);

    // Comparing vectors compares their lengths too, so a descriptor with a byte too many or too
    // few fails even if the common part agrees.
    const Bytes messages = {0x16, 0x18, 0, 0, 0,    0x12, 45, 0, 0,    0x18, 45, 0, 0,
                            0x12, 45,   0, 0, 0x18, 90,   0,  0, 0x12, 45,   0,  0, 0x00};
    EXPECT_EQ(Bytes(std::begin(d.MESSAGE_LINES$TYPE.bytes), std::end(d.MESSAGE_LINES$TYPE.bytes)), messages);

    const Bytes browse = {0x16, 0x18, 0, 0, 0, 0x12, 40, 0, 0, 0x00};
    EXPECT_EQ(Bytes(std::begin(d.SELECT_MODIFY$TYPE$QUEUE.bytes), std::end(d.SELECT_MODIFY$TYPE$QUEUE.bytes)), browse);

    const Bytes element = {0x16, 0x18, 0, 0, 0, 0x01, 0x18, 1, 0, 0,    0x01, 0x18, 2, 0,    0,
                           0x01, 0x18, 3, 0, 0, 0x12, 40,   0, 0, 0x18, 43,   0,    0, 0x02, 0x00};
    EXPECT_EQ(Bytes(std::begin(d.SELECT_STYLE$TYPE$MEMQUEUE.bytes), std::end(d.SELECT_STYLE$TYPE$MEMQUEUE.bytes)),
              element);
}

// Control block fields read at their byte offsets; value 0 rows also check the zero parts.
struct FieldCase {
    const char* what;
    std::size_t offset;
    int width;  // 1, 2 or 4
    // Narrower fields are widened to 32 bits without a sign before they are compared with this.
    std::uint32_t expected;
};

TEST(ProgramData, ControlBlockFields) {
    constexpr ProgramData d = kromats::initial_program_data();
    // Start offsets from the placement table. Here sty is the control block STY_FILE at 669, not
    // the record STY at 113, and key is CLR$STYLE_KEY.
    const std::size_t colors = 626, sty = 669, key = 716, qm = 741, qs = 767;
    // A record end is the address one past the last byte: for COLORS 80 + 33 = 113, which is also
    // where STY starts. The key is reached in steps: the key list at 712 holds the address of the
    // key block at 716, whose component list points into that same block, at 716 + 23 = 739.
    // STY_FILE has no keys, so its key list is 0.
    const FieldCase cases[] = {
        {"COLORS name", colors + 0, 4, addr(607)},
        {"COLORS name length", colors + 4, 2, 6},
        {"COLORS attribute", colors + 18, 1, 4},
        {"COLORS keys", colors + 19, 1, 1},
        {"COLORS byte 20", colors + 20, 1, 0},
        {"COLORS record length", colors + 21, 2, 33},
        {"COLORS descriptor", colors + 23, 4, addr(474)},
        {"COLORS key list", colors + 27, 4, addr(712)},
        {"COLORS record end", colors + 31, 4, addr(80 + 33)},
        {"COLORS record", colors + 35, 4, addr(80)},
        {"COLORS zero", colors + 39, 4, 0},
        {"STY name", sty + 0, 4, addr(193)},
        {"STY name length", sty + 4, 2, 20},
        {"STY attribute", sty + 18, 1, 4},
        {"STY keys", sty + 19, 1, 0},
        {"STY byte 20", sty + 20, 1, 0},
        {"STY record length", sty + 21, 2, 80},
        {"STY descriptor", sty + 23, 4, addr(521)},
        {"STY key list", sty + 27, 4, 0},
        {"STY record end", sty + 31, 4, addr(113 + 80)},
        {"STY record", sty + 35, 4, addr(113)},
        {"STY zero", sty + 39, 4, 0},
        {"key list entry", 712, 4, addr(key)},
        {"key name", key + 6, 4, addr(613)},
        {"key name length", key + 10, 2, 13},
        {"key attribute", key + 16, 1, 4},
        {"key byte 17", key + 17, 1, 0},
        {"key components", key + 18, 1, 1},
        {"key component list", key + 19, 4, addr(key + 23)},
        {"key component field", key + 23, 1, 1},
        {"key component zero", key + 24, 1, 0},
        {"browse line record", qm + 0, 4, addr(389)},
        {"browse descriptor", qm + 4, 4, addr(567)},
        {"browse line length", qm + 12, 2, 40},
        {"element line record", qs + 0, 4, addr(429)},
        {"element descriptor", qs + 4, 4, addr(577)},
        {"element line length", qs + 12, 2, 45},
    };
    for (const FieldCase& c : cases) {
        // A width other than 1 or 2 is read as four bytes, so a mistyped width in the table is not
        // reported as such.
        const std::uint32_t v = c.width == 1   ? raw(d)[c.offset]
                                : c.width == 2 ? u16_at(d, c.offset)
                                               : u32_at(d, c.offset);
        EXPECT_EQ(v, c.expected) << c.what;
    }
    EXPECT_EQ(bytes_at(d, 607, 6), (Bytes{'C', 'O', 'L', 'O', 'R', 'S'}));
    // The length is given because the name has no terminator; the COLORS control block follows
    // directly at 626.
    const std::string key_name(reinterpret_cast<const char*>(raw(d) + 613), 13);
    EXPECT_EQ(key_name, "CLR:STYLE_KEY");

    // Driver and queue state start as zero bytes.
    for (std::size_t fcb : {colors, sty}) EXPECT_EQ(bytes_at(d, fcb + 6, 12), Bytes(12, 0));
    EXPECT_EQ(bytes_at(d, key + 0, 6), Bytes(6, 0));
    EXPECT_EQ(bytes_at(d, key + 12, 4), Bytes(4, 0));
    // With the table's rows for 0 to 7 and 12 to 13, these two ranges cover all 26 bytes of each
    // queue block, so no byte of it goes unchecked.
    for (std::size_t q : {qm, qs}) {
        EXPECT_EQ(bytes_at(d, q + 8, 4), Bytes(4, 0));
        EXPECT_EQ(bytes_at(d, q + 14, 12), Bytes(12, 0));
    }
}

TEST(ProgramData, GlobalsStartAsZeroBytes) {
    constexpr ProgramData d = kromats::initial_program_data();
    // From CLR at 80 up to CLR$TYPE at 474, which is 394 bytes. Text fields in it start as zero
    // bytes too, not as blanks.
    const std::size_t globals_begin = offsetof(ProgramData, CLR);
    const std::size_t globals_end = offsetof(ProgramData, CLR$TYPE);
    EXPECT_EQ(bytes_at(d, globals_begin, globals_end - globals_begin), Bytes(globals_end - globals_begin, 0));
}

// The live block outlives a test, so it is restored on both sides. gtest runs TearDown even after
// a fatal assertion, so bytes left by a failed test do not reach the next suite.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override { kromats::data() = kromats::initial_program_data(); }
    void TearDown() override { kromats::data() = kromats::initial_program_data(); }
};

TEST_F(ProgramStart, LiveBlockAddressesResolveToItsMembers) {
    ProgramData& d = kromats::data();
    // Stored addresses can be turned into host pointers once an image is attached, so this comes
    // before the pointer and as calls.
    rt::ProgramMemory::attach(kromats::program_image());
    EXPECT_EQ(kromats::program_image().data.size(), sizeof(ProgramData));
    EXPECT_EQ(rt::ProgramMemory::pointer(d.COLORS.record.address()), reinterpret_cast<std::uint8_t*>(&d.CLR));
    EXPECT_EQ(rt::ProgramMemory::pointer(d.STY_FILE.name.address()),
              reinterpret_cast<std::uint8_t*>(&d.STYLE_FILE_NAME));
    // Two hops: the file block gives the address of the key list entry, and that entry gives the
    // address of the key block.
    EXPECT_EQ(&rt::ProgramMemory::as<rt::KeyControlBlock1>(
                  rt::ProgramMemory::as<rt::AddressField>(d.COLORS.key_list.address()).address()),
              &d.CLR$STYLE_KEY);
    EXPECT_EQ(rt::ProgramMemory::pointer(d.SELECT_STYLE$TCB$MEMQUEUE.line_record.address()),
              reinterpret_cast<std::uint8_t*>(&d.SELECT_STYLE$MEMQUEUE));
    // The opposite direction, from a host pointer back to the address stored in the block.
    EXPECT_EQ(kromats::address_of(&d.SELECT_MODIFY$QUEUE), d.SELECT_MODIFY$TCB$QUEUE.line_record.address());
    rt::ProgramMemory::detach();
}

// A snapshot of the block taken by the root, after the initialisers ran.
ProgramData g_seen_by_root;

TEST_F(ProgramStart, InitialisersClearCatalogAndStyleRecordsOnly) {
    ProgramData& d = kromats::data();
    fill(d.CLR, 'x');  // INIT_PROGRAM must really write them
    fill(d.STY, 'x');

    // The lambda captures nothing and hands its copy out through the global. Copying while the
    // root runs keeps whatever start does after the root out of the comparison.
    const int status = rt::start(kromats::program_image(), [] { g_seen_by_root = kromats::data(); });
    EXPECT_EQ(status, 0);

    // Built from the start values and not from the live block, so a stray write to another global
    // makes the comparison fail.
    ProgramData expected = kromats::initial_program_data();
    fill(expected.CLR, ' ');
    fill(expected.STY, ' ');
    EXPECT_EQ(std::memcmp(&g_seen_by_root, &expected, sizeof expected), 0)
        << "only CLR and STY change; every other global keeps its zero bytes";
    EXPECT_FALSE(rt::initialising());
    rt::ProgramMemory::detach();
}

TEST_F(ProgramStart, InitialiserEntriesAreReachedThroughTheTable) {
    rt::ProgramImage image = kromats::program_image();
    // Fatal, because the calls below go through all six records of the table.
    ASSERT_EQ(image.code.size(), 6u);
    rt::ProgramMemory::attach(image);
    ProgramData& d = kromats::data();
    // Record 1 is INIT_PROGRAM, records 2..6 change nothing.
    for (int r = 5; r >= 1; --r) {
        // Taken anew for each record, so a failure names the record that made the change. Record 1
        // runs last: had it blanked CLR and STY first, another initialiser that blanked them again
        // would go unnoticed.
        const ProgramData before = d;
        // Goes the way the table prescribes: the stored code address is looked up in the attached
        // image and the function found there is called.
        rt::ProgramMemory::code(d.procedure_table[r].initialiser.address())();
        EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << "record " << r + 1;
    }
    rt::ProgramMemory::code(d.procedure_table[0].initialiser.address())();
    EXPECT_EQ(d.CLR.STYLE_FILE.view(), "        ");
    EXPECT_EQ(d.CLR.DESCRIPTION.view(), std::string(25, ' '));
    EXPECT_EQ(d.STY.STYLES.view(), std::string(80, ' '));
    rt::ProgramMemory::detach();
}

}  // namespace
