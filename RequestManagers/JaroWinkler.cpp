/*
 * Scores how alike two texts are and picks the nearest of several candidates, which the path
 * reader uses to suggest a key when one is missing. Both texts are first decoded to numbers, so
 * that a multi-byte character counts once; `jaro` scores the two sequences, and
 * `jaroWinklerSimilarity` raises that score for a shared beginning. Nothing is kept between calls.
 */
#include "RequestManagers/JaroWinkler.h"

#include <algorithm>
#include <cstdint>

namespace vestril::api {

namespace {

// The length a lead byte announces. 0x80 to 0xC1 and 0xF5 upwards start no sequence, so they give
// 1 and stand alone.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 ? 2 : 1;
}

// Scalars of well-formed sequences; any other byte on its own.
std::vector<std::uint32_t> units(std::string_view text) {
    std::vector<std::uint32_t> result;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto lead = static_cast<unsigned char>(text[position]);
        std::size_t length = sequenceLength(lead);
        std::uint32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) {
            const std::size_t at = position + i;
            const auto next = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
            // A missing or wrong continuation byte gives up the sequence and keeps the lead alone;
            // the bytes after it are then decoded from their own position.
            if ((next & 0xC0) != 0x80) {
                length = 1;
                value = lead;
                break;
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        result.push_back(value);
        position += length;
    }
    return result;
}

double jaro(const std::vector<std::uint32_t>& lhs, const std::vector<std::uint32_t>& rhs) {
    if (lhs.empty() && rhs.empty()) {
        return 1;
    }
    if (lhs.empty() || rhs.empty()) {
        return 0;
    }
    // The inner maximum keeps the unsigned subtraction from wrapping for one-unit texts. Two texts
    // of 6 units give 6 / 2 - 1 = 2, so equal units pair up when at most 2 positions apart.
    const std::size_t window = std::max<std::size_t>(std::max(lhs.size(), rhs.size()) / 2, 1) - 1;
    std::vector<bool> lhsMatched(lhs.size());
    std::vector<bool> rhsMatched(rhs.size());
    std::size_t matches = 0;
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        const std::size_t begin = i > window ? i - window : 0;
        const std::size_t end = std::min(i + window + 1, rhs.size());
        for (std::size_t j = begin; j < end; ++j) {
            if (!rhsMatched[j] && lhs[i] == rhs[j]) {
                lhsMatched[i] = true;
                rhsMatched[j] = true;
                ++matches;
                break;
            }
        }
    }
    if (matches == 0) {
        return 0;
    }
    std::size_t mismatches = 0;
    std::size_t j = 0;
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (!lhsMatched[i]) {
            continue;
        }
        // Both sides carry equally many matched flags, so this search ends inside rhs.
        while (!rhsMatched[j]) {
            ++j;
        }
        if (lhs[i] != rhs[j]) {
            ++mismatches;
        }
        ++j;
    }
    const double m = static_cast<double>(matches);
    const double t = static_cast<double>(mismatches) / 2;
    // MARTHA and MARHTA have 6 matches and 2 mismatches, so t is 1 and the result (1 + 1 + 5/6) /
    // 3 = 0.944.
    return (m / static_cast<double>(lhs.size()) + m / static_cast<double>(rhs.size()) + (m - t) / m) / 3;
}

} // namespace

double jaroWinklerSimilarity(std::string_view lhs, std::string_view rhs) {
    const std::vector<std::uint32_t> left = units(lhs);
    const std::vector<std::uint32_t> right = units(rhs);
    const double similarity = jaro(left, right);
    std::size_t prefix = 0;
    while (prefix < 4 && prefix < left.size() && prefix < right.size() && left[prefix] == right[prefix]) {
        ++prefix;
    }
    return similarity + static_cast<double>(prefix) * 0.1 * (1 - similarity);
}

std::optional<std::string> bestMatch(std::string_view text, const std::vector<std::string>& candidates) {
    std::optional<std::string> best;
    double bestSimilarity = 0.5;
    for (const std::string& candidate : candidates) {
        const double similarity = jaroWinklerSimilarity(text, candidate);
        // The second test admits a first candidate at exactly 0.5; after that a strict gain is
        // needed, which keeps the earlier of two equals.
        if (similarity > bestSimilarity || (!best && similarity >= bestSimilarity)) {
            best = candidate;
            bestSimilarity = similarity;
        }
    }
    return best;
}

} // namespace vestril::api
