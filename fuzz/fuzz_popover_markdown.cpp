// Arbitrary bytes as the Markdown of a button's popover and the style sheet it is shown with,
// rendered into a text document as the popover renders it. Raw HTML of the text never reaches
// the document: no script or frame ever, and no image from a text without an image's Markdown.
//
// Input: the Markdown, then, after a NUL, the style sheet (none without a NUL).
#include "Application/Popover/MarkdownRenderer.h"
#include "fuzz/FuzzSupport.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "fuzz_popover_markdown";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vestril::fuzz::check;
    application();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t separator = input.find('\0');
    const std::string_view markdown = input.substr(0, separator);
    std::optional<std::string> styleSheet;
    if (separator != std::string_view::npos)
        styleSheet = std::string(input.substr(separator + 1));

    if (const auto html = vestril::app::markdownToHtml(markdown)) {
        check(html->find("<script") == std::string::npos && html->find("<iframe") == std::string::npos);
        if (markdown.find('!') == std::string_view::npos)
            check(html->find("<img") == std::string::npos);
    }

    QTextDocument document;
    const auto appended = vestril::app::appendMarkdown(document, markdown, styleSheet);
    if (!appended)
        check(!appended.error().localizedDescription.empty());
    return 0;
}
