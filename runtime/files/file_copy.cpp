#include "file_copy.h"

#include "os_file.h"
#include "runtime/errors.h"

namespace rt::files {

std::uint16_t FileCopy::read(int fd, std::size_t length) {
    data_.reset();
    length_ = 0;
    if (length == 0) return err::none;
    // Not cleared: the read overwrites what it keeps.
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    std::size_t got = 0;
    if (auto code = read_at(fd, {data.get(), length}, 0, got)) return code;
    data_ = std::move(data);
    length_ = got;
    return err::none;
}

}  // namespace rt::files
