/*
 * Turns Markdown into HTML with libcmark, opened at run time, and puts it into a QTextDocument.
 * appendMarkdown drives the rest: it renders first, so a failure leaves the document untouched,
 * then has richTextStyle split the style sheet into a sheet for the document and a base font size.
 * Both are set before the HTML goes in, because Qt applies a default style sheet only to HTML
 * inserted after it is set.
 */
#include "Application/Popover/MarkdownRenderer.h"

#include "Application/UI/Fonts.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <cmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace vestril::app {

namespace {

// libcmark's renderer, the library loaded with the first Markdown text (kept for the process's
// life): only a configuration with popovers needs it. Null, with the reason, when it cannot be had.
struct CmarkRenderer {
    decltype(&cmark_markdown_to_html) toHtml = nullptr;
    std::string failure;
};

const CmarkRenderer& cmarkRenderer() {
    // The initialiser runs once, even when several threads come first together. A failed load is
    // remembered as well, so later calls get the same reason without a new attempt.
    static const CmarkRenderer renderer = [] {
        CmarkRenderer loaded;
        void* handle = ::dlopen(VESTRIL_CMARK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror may return null, and a std::string must not be built from a null pointer.
            const char* reason = ::dlerror();
            loaded.failure = reason ? reason : "unknown error";
            return loaded;
        }
        loaded.toHtml =
            reinterpret_cast<decltype(&cmark_markdown_to_html)>(::dlsym(handle, "cmark_markdown_to_html"));
        if (!loaded.toHtml) {
            loaded.failure = VESTRIL_CMARK_LIBRARY " has no cmark_markdown_to_html";
        }
        return loaded;
    }();
    return renderer;
}

} // namespace

Result<std::string, MarkdownRenderError> markdownToHtml(std::string_view markdown) {
    const CmarkRenderer& renderer = cmarkRenderer();
    if (!renderer.toHtml) {
        return failure(MarkdownRenderError{"The Markdown renderer cannot be loaded: " + renderer.failure});
    }
    // Without CMARK_OPT_UNSAFE, raw HTML and dangerous links are left out.
    const std::unique_ptr<char, decltype(&std::free)> html(
        renderer.toHtml(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT), &std::free);
    if (!html) {
        return failure(MarkdownRenderError{"The Markdown text could not be rendered."});
    }
    // Copied, because the buffer from cmark is freed when "html" goes out of scope.
    return std::string(html.get());
}

RichTextStyle richTextStyle(std::string_view styleSheet) {
    RichTextStyle style{QString::fromUtf8(styleSheet.data(), static_cast<qsizetype>(styleSheet.size())),
                        std::nullopt};
    // Group 1 is the html rule up to the size, and "[^}]" keeps the match inside that rule. With
    // "html { color: red; font-size: 120%; }" the factor is 1.2, the base size 1.2 times the
    // system size, and "color: red" stays in the sheet. A size such as "14px" does not match and
    // is left where it is.
    static const QRegularExpression baseSize(
        QStringLiteral("(\\bhtml\\s*\\{[^}]*?)font-size:\\s*([0-9.]+)(%|em)\\s*;?"));
    if (const auto match = baseSize.match(style.styleSheet); match.hasMatch()) {
        const double factor =
            match.captured(2).toDouble() / (match.captured(3) == QStringLiteral("%") ? 100.0 : 1.0);
        style.basePointSize = factor * systemFontSize;
        style.styleSheet.replace(match.capturedStart(), match.capturedLength(), match.captured(1));
    }
    return style;
}

Result<void, MarkdownRenderError> appendMarkdown(QTextDocument& document, std::string_view markdown,
                                                 const std::optional<std::string>& styleSheet) {
    auto html = markdownToHtml(markdown);
    if (!html) {
        return failure(html.error());
    }
    if (styleSheet) {
        const RichTextStyle style = richTextStyle(*styleSheet);
        document.setDefaultStyleSheet(style.styleSheet);
        if (style.basePointSize) {
            QFont font = document.defaultFont();
            font.setPointSizeF(*style.basePointSize);
            document.setDefaultFont(font);
        }
    }
    QTextCursor cursor(&document);
    // A new cursor stands at the start of the document, so without this the HTML would be put
    // before existing content.
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(QString::fromStdString(*html));
    return {};
}

} // namespace vestril::app
