#pragma once

#include "Foundation/Result.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QTextDocument;

namespace vestril::app {

// Why Markdown could not be rendered.
struct MarkdownRenderError {
    std::string localizedDescription;
    friend bool operator==(const MarkdownRenderError&, const MarkdownRenderError&) = default;
};

// Markdown (CommonMark, with the renderer's default options) as HTML; raw HTML of the text is
// left out, so the text cannot reach outside the document.
Result<std::string, MarkdownRenderError> markdownToHtml(std::string_view markdown);

// A style sheet for the web as the rich-text engine reads it: the engine takes the base size of
// the text from the document's font, not from the "html" element, so a relative "font-size" there
// ("%" or "em" of the 13-point system size) becomes that font's size and leaves the sheet.
struct RichTextStyle {
    QString styleSheet;
    std::optional<double> basePointSize;
};
RichTextStyle richTextStyle(std::string_view styleSheet);

// Renders the Markdown with the style sheet and appends it to the document.
Result<void, MarkdownRenderError> appendMarkdown(QTextDocument& document, std::string_view markdown,
                                                 const std::optional<std::string>& styleSheet);

} // namespace vestril::app
