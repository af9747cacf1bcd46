// Address resolution against the attached image.
#include <gtest/gtest.h>

#include "test_image.h"

namespace {

using core_test::TestBlock;

// Checks how addresses turn into pointers inside an attached block and back again, and how code
// addresses lead to entries of the code table. The first test asks within bounds or through
// contains, which answers false, even with nothing attached. The second makes the same kind of
// requests out of bounds, where the process must abort with a message.
void noop() {}

TEST(ProgramMemory, ResolvesDataAndCodeAddresses) {
    TestBlock b = core_test::make_block();
    const rt::CodeEntry code[] = {noop};
    rt::ProgramMemory::attach(core_test::image_of(b, code));
    ASSERT_TRUE(rt::ProgramMemory::attached());

    EXPECT_EQ(rt::ProgramMemory::pointer(rt::data_address(0)), reinterpret_cast<std::uint8_t*>(&b));
    EXPECT_EQ(rt::ProgramMemory::bytes(rt::data_address(core_test::line_offset), 6).data(), b.line);
    EXPECT_EQ(rt::ProgramMemory::address_of(b.line), rt::data_address(core_test::line_offset));
    // A round trip from pointer to address to typed reference must end at the very same object,
    // not a copy.
    EXPECT_EQ(&rt::ProgramMemory::as<rt::QueueControlBlock>(rt::ProgramMemory::address_of(&b.queue)), &b.queue);
    EXPECT_EQ(rt::ProgramMemory::code(rt::code_address(0)), &noop);

    // The end is exclusive: four bytes ending at the block's end fit, as do zero bytes at the end
    // itself, but a fifth does not.
    EXPECT_TRUE(rt::ProgramMemory::contains(rt::data_address(sizeof b - 4), 4));
    EXPECT_TRUE(rt::ProgramMemory::contains(rt::data_address(sizeof b), 0));
    EXPECT_FALSE(rt::ProgramMemory::contains(rt::data_address(sizeof b - 4), 5));
    EXPECT_FALSE(rt::ProgramMemory::contains(rt::Address{0}, 1));
    // In 32-bit arithmetic this address plus 1 wraps to 0, so a plain end comparison could accept
    // it.
    EXPECT_FALSE(rt::ProgramMemory::contains(rt::Address{0xFFFF'FFFF}, 1));

    rt::ProgramMemory::detach();
    EXPECT_FALSE(rt::ProgramMemory::attached());
    EXPECT_FALSE(rt::ProgramMemory::contains(rt::data_address(0), 1));
}

TEST(ProgramMemoryDeathTest, AddressesOutsideTheImageAbort) {
    TestBlock b = core_test::make_block();
    const rt::CodeEntry code[] = {noop};
    rt::ProgramMemory::attach(core_test::image_of(b, code));
    // Each death statement runs in a child process, so the image stays attached here for the next
    // one.
    EXPECT_DEATH(rt::ProgramMemory::bytes(rt::data_address(sizeof b - 2), 3), "outside the program block");
    EXPECT_DEATH(rt::ProgramMemory::bytes(rt::Address{0}, 1), "not a data address");
    // 0xFFFFFFF0 plus 32 wraps to 0x10 in 32 bits.
    EXPECT_DEATH(rt::ProgramMemory::bytes(rt::Address{0xFFFF'FFF0}, 32), "outside the program block");
    EXPECT_DEATH(rt::ProgramMemory::code(rt::code_address(1)), "no code");
    EXPECT_DEATH(rt::ProgramMemory::code(rt::Address{rt::code_base + 8}), "not a code address");
    std::uint8_t elsewhere = 0;
    EXPECT_DEATH(rt::ProgramMemory::address_of(&elsewhere), "outside the program block");
    rt::ProgramMemory::detach();
    EXPECT_DEATH(rt::ProgramMemory::bytes(rt::data_address(0), 1), "no program image");
}

}  // namespace
