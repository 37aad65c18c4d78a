/*
 * Finds links by running a fixed list of regular expressions over the text, one after another, and
 * keeping a match only if it overlaps none already kept. The order of the list therefore decides
 * which pattern wins a stretch of text. The compiled list is shared by the whole process, built
 * once on a worker or in the first search, and only read afterwards.
 */
#include "Application/Components/LinkDetection.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <future>
#include <mutex>

namespace vestril::app {

namespace {

struct Pattern {
    QRegularExpression expression;
    bool isEmailAddress;
};

std::vector<Pattern> compiledPatterns() {
    std::vector<Pattern> list{
        // In order of precedence: a match never overlaps one of an earlier pattern.
        {QRegularExpression(QStringLiteral(R"((?<![\w@.])[A-Za-z][A-Za-z0-9+.-]*://[^\s<>"]+)")), false},
        {QRegularExpression(QStringLiteral(
             R"((?<![\w.+-])[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})")),
         true},
        {QRegularExpression(
             QStringLiteral(R"((?<![\w.@/-])www\.[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+([/?#][^\s<>"]*)?)"),
             QRegularExpression::CaseInsensitiveOption),
         false},
        {QRegularExpression(
             QStringLiteral(
                 R"((?<![\w.@/-])([A-Za-z0-9-]+\.)+(com|org|net|edu|gov|io|co|info|biz|app|dev|me|)"
                 R"(de|fr|uk|us|eu|ch|at|nl|be|it|es|ca|au|jp)(?![\w-])([/?#][^\s<>"]*)?)"),
             QRegularExpression::CaseInsensitiveOption),
         false},
    };
    // Compiled to machine code here, rather than by the first text that is searched.
    for (const auto& pattern : list) {
        pattern.expression.optimize();
    }
    return list;
}

// The patterns are compiled once: ahead, on a worker, or by the first search.
struct Compilation {
    std::once_flag started;
    // Shared, because get() is called by every search and has to hand out a reference to the same
    // list each time; a plain future gives its value away once.
    std::shared_future<std::vector<Pattern>> patterns;

    // The first caller's policy holds and later calls change nothing. After an early start on a
    // worker, the deferred request of a search is ignored; after a first search, compiling ahead
    // does nothing.
    void start(std::launch policy) {
        std::call_once(started, [this, policy] { patterns = std::async(policy, compiledPatterns).share(); });
    }
};

Compilation& compilation() {
    static Compilation shared;
    return shared;
}

const std::vector<Pattern>& patterns() {
    Compilation& shared = compilation();
    shared.start(std::launch::deferred);
    // Waits for the worker if one is compiling; with the deferred policy the compilation runs
    // right here, on the calling thread.
    return shared.patterns.get();
}

// Sentence punctuation at the end of a match belongs to the sentence.
int withoutTrailingPunctuation(const QString& text, int start, int length) {
    while (length > 0 && QStringLiteral(".,;:!?)'\"").contains(text.at(start + length - 1))) {
        --length;
    }
    return length;
}

} // namespace

void compileLinkPatternsAhead() {
    compilation().start(std::launch::async);
}

std::vector<DetectedLink> detectLinks(const std::string& text) {
    // Positions are taken from this string, so they count UTF-16 units and not the bytes of the
    // input: after "é " a link starts at 2, not 3.
    const QString string = QString::fromStdString(text);
    std::vector<DetectedLink> links;
    for (const auto& pattern : patterns()) {
        auto matches = pattern.expression.globalMatch(string);
        while (matches.hasNext()) {
            const auto match = matches.next();
            const int start = static_cast<int>(match.capturedStart());
            const int length =
                withoutTrailingPunctuation(string, start, static_cast<int>(match.capturedLength()));
            const bool overlaps = std::any_of(links.begin(), links.end(), [&](const DetectedLink& link) {
                return start < link.start + link.length && link.start < start + length;
            });
            if (length > 0 && !overlaps) {
                links.push_back(
                    {start, length, string.mid(start, length).toStdString(), pattern.isEmailAddress});
            }
        }
    }
    // Links were collected pattern by pattern, not by position. As none overlap, no two share a
    // start and the order is unambiguous.
    std::sort(links.begin(), links.end(),
              [](const auto& lhs, const auto& rhs) { return lhs.start < rhs.start; });
    return links;
}

std::string linkAddress(const DetectedLink& link) {
    if (link.isEmailAddress) {
        return "mailto:" + link.text;
    }
    if (link.text.starts_with("http://") || link.text.starts_with("https://")) {
        return link.text;
    }
    return "http://" + link.text;
}

} // namespace vestril::app
