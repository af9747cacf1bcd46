#include "mapped_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <utility>

#include "os_file.h"
#include "runtime/errors.h"

namespace rt::files {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

std::uint16_t MappedFile::map(int fd, std::size_t length, Use use) {
    reset();
    if (length == 0) return err::none;
    // Not populated at once: measured, the faults (each mapping a run of cached pages) cost
    // less than MAP_POPULATE's walk of every page.
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) return code_for_errno(errno);
    if (use == read_once) ::madvise(at, length, MADV_SEQUENTIAL);  // only advice: its failure changes nothing
    data_ = static_cast<const std::uint8_t*>(at);
    length_ = length;
    return err::none;
}

void MappedFile::reset() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), length_);
    data_ = nullptr;
    length_ = 0;
}

}  // namespace rt::files
