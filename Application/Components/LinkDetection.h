#pragma once

#include <string>
#include <vector>

namespace vestril::app {

// A link found in a text: where it lies, in UTF-16 code units, and whether it is an e-mail address.
struct DetectedLink {
    int start = 0;
    int length = 0;
    std::string text;
    bool isEmailAddress = false;

    friend bool operator==(const DetectedLink&, const DetectedLink&) = default;
};

// The links of the text in order: addresses with a scheme, e-mail addresses, "www." addresses and
// bare host names of the common top-level domains. Punctuation that ends a sentence stays out.
std::vector<DetectedLink> detectLinks(const std::string& text);

// Compiles the patterns of `detectLinks` on a worker, for a program that will soon show texts; the
// first search waits for it. From any thread.
void compileLinkPatternsAhead();

// The address a link opens: "mailto:" and the address for an e-mail address; the text itself when
// it starts with "http://" or "https://"; else "http://" in front of it.
std::string linkAddress(const DetectedLink& link);

} // namespace vestril::app
