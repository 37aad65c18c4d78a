// Replays a fuzz target over saved inputs, for builds without libFuzzer: every regular file of
// each directory given goes once through the target, in name order. A crash or an abort fails
// the run as it would fail the fuzzer; each input's name is printed first, so the failure names
// it. A directory that does not exist holds no input, but a run that replays nothing fails: the
// seed corpus is never empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file()) {
            inputs.push_back(entry->path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int index = 1; index < argc; ++index) {
        for (const std::filesystem::path& input : inputsIn(argv[index])) {
            std::ifstream file(input, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (!file.good() && !file.eof()) {
                std::cerr << "Cannot read " << input.string() << '\n';
                return 1;
            }
            std::cout << "Replaying " << input.string() << std::endl;
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::cout << "Replayed " << replayed << " inputs\n";
    return replayed == 0 ? 1 : 0;
}
