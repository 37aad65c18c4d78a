// The floor the checker is measured against (confcheck.py): reads a file, parses it with libplist
// and says "OK" when it is a property list, as the checker says it of a valid configuration.

#include <plist/plist.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vestril-bench-plist-parse FILE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) {
        std::printf("not a property list\n");
        return 1;
    }
    plist_free(root);
    std::printf("OK\n");
    return 0;
}
