// Loads configuration files grown from the example, beside libplist's own parse of the same bytes,
// and prints the time and peak memory of each and their ratios per size. Not a test: run it by
// hand (see README.md).
//
//   vestril-bench [EXAMPLE [FACTOR...]]   (defaults: examples/Vestril.plist, 1 10 100 1000)

#include "Configuration/Loading/LoadConfiguration.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistValue.h"
#include "Foundation/PlistWriter.h"

#include <malloc.h>
#include <plist/plist.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using vestril::PlistDictionary;
using vestril::PlistValue;

const std::vector<PlistValue>& arrayOf(const PlistValue& value) {
    static const std::vector<PlistValue> none;
    const auto* array = value.asArray();
    return array ? *array : none;
}

std::vector<PlistValue> repeated(const std::vector<PlistValue>& elements, int factor) {
    std::vector<PlistValue> result;
    result.reserve(elements.size() * static_cast<std::size_t>(factor));
    for (int copy = 0; copy < factor; ++copy) {
        result.insert(result.end(), elements.begin(), elements.end());
    }
    return result;
}

// Every named entry again under a new name per copy (NAME, NAME_1, NAME_2...).
PlistValue renamedCopies(const PlistValue& book, int factor) {
    PlistDictionary grown;
    for (int copy = 0; copy < factor; ++copy) {
        for (const auto& [name, value] : *book.asDictionary()) {
            grown.insertOrAssign(copy == 0 ? name : name + "_" + std::to_string(copy), value);
        }
    }
    return PlistValue(std::move(grown));
}

// The checkbox inputs anywhere below, their "Items" repeated.
PlistValue withMoreCheckboxItems(const PlistValue& value, int factor) {
    if (const auto* dictionary = value.asDictionary()) {
        const PlistValue* type = dictionary->find("InputType");
        const bool isCheckboxes = type && type->asString() && *type->asString() == "Checkboxes";
        PlistDictionary grown;
        for (const auto& [key, entry] : *dictionary) {
            if (isCheckboxes && key == "Items") {
                grown.insertOrAssign(key, PlistValue(repeated(arrayOf(entry), factor)));
            } else {
                grown.insertOrAssign(key, withMoreCheckboxItems(entry, factor));
            }
        }
        return PlistValue(std::move(grown));
    }
    if (const auto* array = value.asArray()) {
        std::vector<PlistValue> grown;
        for (const auto& element : *array) {
            grown.push_back(withMoreCheckboxItems(element, factor));
        }
        return PlistValue(std::move(grown));
    }
    return value;
}

// The example with its slides, monitors, named conditions, named variables and checkbox items
// each `factor` times.
PlistValue grown(const PlistValue& example, int factor) {
    PlistDictionary root;
    for (const auto& [key, value] : *example.asDictionary()) {
        if (key == "Slides") {
            root.insertOrAssign(key,
                                withMoreCheckboxItems(PlistValue(repeated(arrayOf(value), factor)), factor));
        } else if (key == "Conditions") {
            root.insertOrAssign(key, renamedCopies(value, factor));
        } else if (key == "General" || key == "Monitoring") {
            PlistDictionary section;
            for (const auto& [inner, entry] : *value.asDictionary()) {
                if (inner == "Variables") {
                    section.insertOrAssign(inner, renamedCopies(entry, factor));
                } else if (inner == "Monitors") {
                    section.insertOrAssign(inner, PlistValue(repeated(arrayOf(entry), factor)));
                } else {
                    section.insertOrAssign(inner, entry);
                }
            }
            root.insertOrAssign(key, PlistValue(std::move(section)));
        } else {
            root.insertOrAssign(key, value);
        }
    }
    return PlistValue(std::move(root));
}

// The heap in use and its peak, counted by this program's own malloc, which every library in the
// process (libplist included) calls in place of the C library's: the bytes each block really
// takes (malloc_usable_size), whatever the heap's pages and their reuse. Only the run that
// measures the heap counts: the count's atomic updates would otherwise be part of the timed
// runs, and charge the side that allocates more.
std::atomic<bool> counting{false};
std::atomic<long> heapInUse{0};
std::atomic<long> heapPeak{0};

void counted(void* block) {
    if (block && counting.load(std::memory_order_relaxed)) {
        const long now = heapInUse += static_cast<long>(malloc_usable_size(block));
        long peak = heapPeak.load();
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
        }
    }
}

void uncounted(void* block) {
    if (block && counting.load(std::memory_order_relaxed)) {
        heapInUse -= static_cast<long>(malloc_usable_size(block));
    }
}

// The peak heap one run adds past what was in use before it, in KiB.
long addedPeakKilobytes(const std::function<void()>& work) {
    heapInUse = 0;
    heapPeak = 0;
    counting = true;
    work();
    counting = false;
    return heapPeak.load() / 1024;
}

// The heap a loaded configuration holds once its load returned (the reader's tree released), in
// KiB: what the application keeps while it runs.
long keptKilobytes(const std::string& bytes) {
    heapInUse = 0;
    heapPeak = 0;
    counting = true;
    long kept = 0;
    {
        const auto loaded = vestril::config::loadConfigurationFromBytes(bytes);
        kept = heapInUse.load();
    }
    counting = false;
    return kept / 1024;
}

// The processor time of this process: on a machine shared with other work, the time the process
// waited for a processor does not count.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Measure {
    double seconds = 0;
    long peakKilobytes = 0;
};

// The best of a few runs' time, and the peak heap one run adds.
Measure measure(const std::function<void()>& run, int runs) {
    Measure result;
    result.seconds = 1e300;
    for (int attempt = 0; attempt < runs; ++attempt) {
        const double start = processSeconds();
        run();
        result.seconds = std::min(result.seconds, processSeconds() - start);
    }
    result.peakKilobytes = addedPeakKilobytes(run);
    return result;
}

} // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}
void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}
void* realloc(void* block, std::size_t size) {
    uncounted(block);
    void* moved = __libc_realloc(block, size);
    counted(moved ? moved : (size == 0 ? nullptr : block));
    return moved;
}
void free(void* block) {
    uncounted(block);
    __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    *result = __libc_memalign(alignment, size);
    counted(*result);
    return *result ? 0 : ENOMEM;
}
}

int main(int argc, char** argv) {
    const std::string examplePath = argc > 1 ? argv[1] : "examples/Vestril.plist";
    std::vector<int> factors;
    for (int index = 2; index < argc; ++index) {
        factors.push_back(std::atoi(argv[index]));
    }
    if (factors.empty()) {
        factors = {1, 10, 100, 1000};
    }
    const PlistValue example = vestril::PlistReader::readFile(examplePath);

    std::printf("%8s %12s %12s %12s %8s %12s %12s %8s %12s\n", "factor", "bytes", "libplist s", "load s",
                "ratio", "libplist KiB", "load KiB", "ratio", "kept KiB");
    for (const int factor : factors) {
        const std::string bytes = vestril::PlistWriter::toXml(grown(example, factor));
        const int runs = factor >= 100 ? 3 : 7;
        const Measure reference = measure(
            [&] {
                plist_t parsed = nullptr;
                plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
                plist_free(parsed);
            },
            runs);
        // Released before the timed loads: libplist's parse is timed with nothing of it held, and a
        // load held here would have the timed ones take fresh pages for what it keeps.
        std::optional<std::string> refusal;
        {
            const auto tried = vestril::config::loadConfigurationFromBytes(bytes);
            if (!tried) {
                refusal = tried.error().description();
            }
        }
        if (refusal) {
            std::printf("%8d %12zu %12.4f   refused: %s\n", factor, bytes.size(), reference.seconds,
                        refusal->c_str());
            continue;
        }
        const Measure ours = measure([&] { (void)vestril::config::loadConfigurationFromBytes(bytes); }, runs);
        std::printf("%8d %12zu %12.4f %12.4f %8.2f %12ld %12ld %8.2f %12ld\n", factor, bytes.size(),
                    reference.seconds, ours.seconds, ours.seconds / reference.seconds,
                    reference.peakKilobytes, ours.peakKilobytes,
                    reference.peakKilobytes > 0 ? static_cast<double>(ours.peakKilobytes) /
                                                      static_cast<double>(reference.peakKilobytes)
                                                : 0.0,
                    keptKilobytes(bytes));
        std::fflush(stdout);
    }
    return 0;
}
