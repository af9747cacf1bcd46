#include "file_copy.h"

#include <sys/mman.h>

#include <cerrno>

#include "os_file.h"
#include "runtime/errors.h"

namespace rt::files {

namespace {
constexpr std::size_t huge_page = std::size_t(2) << 20;
// Below this a copy goes on the heap: huge pages would clear more than the few faults cost.
constexpr std::size_t large = std::size_t(512) << 10;
}  // namespace

std::uint16_t FileCopy::read(int fd, std::size_t length) {
    reset();
    if (length == 0) return err::none;
    if (length >= large) {
        // Whole huge pages on a huge page's boundary, so that the kernel can back them so;
        // only advice: without it the copy is the same, in smaller pages.
        const std::size_t size = (length + huge_page - 1) / huge_page * huge_page;
        void* at = ::mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) return code_for_errno(errno);
        auto* start = static_cast<std::uint8_t*>(at);
        auto* aligned = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(start) + huge_page - 1) &
                                                        ~std::uintptr_t(huge_page - 1));
        if (aligned > start) ::munmap(start, std::size_t(aligned - start));
        if (const std::size_t after = std::size_t(start + size + huge_page - (aligned + size)))
            ::munmap(aligned + size, after);
        region_ = aligned;
        region_size_ = size;
        ::madvise(aligned, size, MADV_HUGEPAGE);
        data_ = aligned;
    } else {
        data_ = new std::uint8_t[length];
    }
    std::size_t got = 0;
    const std::uint16_t code = read_at(fd, {data_, length}, 0, got);
    length_ = got;
    if (code) reset();
    return code;
}

void FileCopy::reset() {
    if (region_) ::munmap(region_, region_size_);
    else delete[] data_;
    data_ = nullptr;
    length_ = 0;
    region_ = nullptr;
    region_size_ = 0;
}

}  // namespace rt::files
