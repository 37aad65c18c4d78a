/*
 * Overwrites the values of given options in the memory that holds this process's own arguments.
 * The area's bounds come from /proc/self/stat, its bytes are copied through /proc/self/mem, masked
 * in the copy and written back at the same offset. Parsing the line and masking the bytes touch no
 * process state; maskProcessArguments joins them to the reads and writes. The write-back relies on
 * the masked copy having exactly the length of the area.
 */
#include "Application/Requests/CommandLineMasking.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace vestril::app {

namespace {

// Where the arguments lie in this process's memory.
std::optional<ArgumentArea> argumentArea() {
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return std::nullopt;
    }
    return argumentAreaOfStat(line);
}

// Owns a file descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice; a negative result of a failed open is left alone.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

std::optional<ArgumentArea> argumentAreaOfStat(std::string_view line) {
    // The program's name, field 2, is in parentheses and may hold blanks.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    // For "7 (a b) S 1 ..." the split starts after the last parenthesis, so values[0] is "S",
    // field 3, whatever the name holds.
    std::istringstream fields{std::string(line.substr(nameEnd + 1))};
    std::vector<std::string> values;
    for (std::string field; fields >> field;) {
        values.push_back(std::move(field));
    }
    // The list starts with field 3.
    constexpr std::size_t startField = 48 - 3;
    // Field n sits at index n - 3, so 48 and 49 are at 45 and 46 and at least 47 values are
    // needed.
    if (values.size() <= startField + 1) {
        return std::nullopt;
    }
    ArgumentArea area;
    // The whole text must be a number: "12x", a minus sign or an overflowing value is refused.
    const auto parse = [](const std::string& text, unsigned long long& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    // An end at or before the start is refused because maskProcessArguments subtracts the two as
    // unsigned numbers, which would wrap to a huge size.
    if (!parse(values[startField], area.start) || !parse(values[startField + 1], area.end) ||
        area.end <= area.start) {
        return std::nullopt;
    }
    return area;
}

std::string maskedArguments(std::string_view area, const std::vector<std::string>& options) {
    std::string masked(area);
    bool maskNext = false;
    std::size_t position = 0;
    while (position < masked.size()) {
        std::size_t end = masked.find('\0', position);
        // A last argument without a null byte runs to the end of the area.
        if (end == std::string::npos) {
            end = masked.size();
        }
        const std::string_view argument(masked.data() + position, end - position);
        // With the option "-k", the arguments "app", "-k", "abc" become "app", "-k", "***". A
        // value being masked is not itself compared with the options.
        if (maskNext) {
            // Filling in place keeps the length and the null bytes, so the positions of later
            // arguments do not move.
            std::fill(masked.begin() + static_cast<std::ptrdiff_t>(position),
                      masked.begin() + static_cast<std::ptrdiff_t>(end), '*');
            maskNext = false;
        } else {
            maskNext = std::find(options.begin(), options.end(), argument) != options.end();
        }
        position = end + 1;
    }
    return masked;
}

bool maskProcessArguments(const std::vector<std::string>& options) {
    const std::optional<ArgumentArea> area = argumentArea();
    if (!area) {
        return false;
    }
    const Descriptor memory(::open("/proc/self/mem", O_RDWR | O_CLOEXEC));
    if (memory.get() < 0) {
        return false;
    }
    std::string arguments(area->end - area->start, '\0');
    // In /proc/self/mem the file offset is the memory address.
    const auto offset = static_cast<off_t>(area->start);
    if (::pread(memory.get(), arguments.data(), arguments.size(), offset) !=
        static_cast<ssize_t>(arguments.size())) {
        return false;
    }
    const std::string masked = maskedArguments(arguments, options);
    // Without a value to mask nothing is written, and that counts as success.
    if (masked == arguments) {
        return true;
    }
    return ::pwrite(memory.get(), masked.data(), masked.size(), offset) ==
           static_cast<ssize_t>(masked.size());
}

} // namespace vestril::app
