#pragma once

#include "Foundation/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace vestril {

// Why a file could not be read whole.
struct FileReadError {
    enum class Kind {
        // open or read failed; `errorNumber` holds errno.
        unreadable,
        // a folder, a device, a FIFO, a socket: nothing that holds a fixed content.
        notRegularFile,
        // more bytes than the reader accepts.
        tooLarge,
    };

    Kind kind = Kind::unreadable;
    int errorNumber = 0;

    friend bool operator==(const FileReadError&, const FileReadError&) = default;
};

// Reads a regular file whole, refusing anything else at once: the file is opened once, without
// blocking (a FIFO never stalls the open) and without becoming the controlling terminal, checked
// through its descriptor, and read from that same descriptor, never past `limit` bytes (a file
// that grows while it is read is refused too).
class BoundedFile {
public:
    // Opens the path for reading; the descriptor is closed with the object.
    static Result<BoundedFile, FileReadError> open(const std::filesystem::path& path);

    // Takes a descriptor the caller opened (and may have checked already); closed with the object.
    explicit BoundedFile(int descriptor) : m_descriptor(descriptor) {}
    BoundedFile(BoundedFile&& other) noexcept;
    BoundedFile& operator=(BoundedFile&& other) noexcept;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;
    ~BoundedFile();

    int descriptor() const { return m_descriptor; }

    // Every byte of the file, when it is a regular file of at most `limit` bytes.
    Result<std::string, FileReadError> readAll(std::size_t limit) const {
        return readAll(m_descriptor, limit);
    }

    // The same from a descriptor that stays the caller's.
    static Result<std::string, FileReadError> readAll(int descriptor, std::size_t limit);

private:
    int m_descriptor = -1;
};

} // namespace vestril
