/*
 * Checks the popover that a button's configuration opens: its size, the styling and scrolling of
 * its text, the source the text is read from, and what is printed when there is no text to show.
 * popoverWith builds the configuration, make turns it into a loaded controller and keeps what the
 * constructor printed, and formatOf looks up how a piece of the finished document is styled. The
 * last tests call the Markdown and style sheet functions directly, without a widget.
 */
#include "Application/Popover/MarkdownRenderer.h"
#include "Application/Popover/PopoverText.h"
#include "Application/Popover/PopoverViewController.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/WidgetApplication.h"
#include "Foundation/tests/TemporaryFolder.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vestril::app {
namespace {

// Where the popover's keys were decoded, and the button's path its messages start with.
const std::string popoverPath = "Slides[0].Containers[0].Components[1].Popover";
// This is popoverPath without its last part, because a message names the button and not its
// popover.
const std::string buttonPath = "Slides[0].Containers[0].Components[1]";

// An argument left out leaves its value unset, which is not the same as setting an empty string.
config::ButtonPopover popoverWith(std::optional<std::string> text, std::optional<std::string> filePath = {}) {
    config::ButtonPopover popover;
    if (text) {
        popover.text->setValue(text);
    }
    if (filePath) {
        popover.filePath->setValue(filePath);
    }
    // Nothing is decoded here, so the path is set by hand. It goes on the text even when there is
    // none, since the messages for a missing text or file must still name the button.
    popover.text->setDecodingPath(popoverPath);
    return popover;
}

// The controller's text and what it printed while it was made.
struct Made {
    std::unique_ptr<PopoverViewController> controller;
    std::string printed;
    // Reads the document anew at each call, so a caller can poll it for text that arrives late.
    // Trimming keeps blank space at either end out of the comparison.
    std::string text() const { return controller->textView()->toPlainText().trimmed().toStdString(); }
};

// Only the constructor runs while standard output is captured. Whatever loadView or a later event
// prints is not part of the printed text, so tests on it check messages written during
// construction.
Made make(const config::ButtonPopover& popover) {
    // Qt needs its application object before the first widget is made.
    test::widgetApplication();
    testing::internal::CaptureStdout();
    auto controller = std::make_unique<PopoverViewController>(popover, test::unloadedConfiguration());
    std::string printed = testing::internal::GetCapturedStdout();
    controller->loadView();
    test::processPendingEvents();
    return {std::move(controller), std::move(printed)};
}

// The first character format of the fragment holding the text.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    // The text must lie within one fragment, and a change of format starts a new one: "Read
    // **this** and" is held as "Read ", "this" and " and", so a search for "Read this" would find
    // nothing.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().text().contains(text)) {
                return fragment.fragment().charFormat();
            }
        }
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so a default format is returned for
    // the caller's remaining checks.
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

TEST(PopoverViewController, TakesItsSizeOrThreeHundredByFourHundred) {
    auto sized = popoverWith("Hello");
    // SizeItem takes the height first and QSize the width, so SizeItem(120, 250) is expected as
    // QSize(250, 120).
    sized.size->setValue(config::SizeItem(120, 250));
    const auto withSize = make(sized);
    EXPECT_EQ(withSize.controller->size(), QSize(250, 120));
    EXPECT_EQ(withSize.controller->scrollView()->size(), QSize(250, 120));
    const auto without = make(popoverWith("Hello"));
    EXPECT_EQ(without.controller->size(), QSize(300, 400));
    EXPECT_EQ(without.controller->geometry().size(), QSize(300, 400));
    EXPECT_EQ(without.controller->findChild<QTextEdit*>(QStringLiteral("text")),
              without.controller->textView());
}

TEST(PopoverViewController, RendersStrongAndEmphasisAsBoldAndItalic) {
    const auto made = make(popoverWith("Read **this** and *that*."));
    EXPECT_EQ(made.printed, "");
    EXPECT_EQ(made.text(), "Read this and that.");
    const QTextDocument& document = *made.controller->textView()->document();
    EXPECT_EQ(formatOf(document, QStringLiteral("this")).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatOf(document, QStringLiteral("this")).fontItalic());
    EXPECT_TRUE(formatOf(document, QStringLiteral("that")).fontItalic());
    EXPECT_NE(formatOf(document, QStringLiteral("Read")).fontWeight(), QFont::Bold);
}

TEST(PopoverViewController, AppliesTheFontAsStyleSheet) {
    auto popover = popoverWith("Plain *text*");
    config::FontItem font;
    font.size->setValue(26.0);
    font.name->setValue(std::string("DejaVu Serif"));
    font.textAlignment->setValue(config::FontTextAlignment::center);
    popover.font->setValue(font);
    const auto made = make(popover);
    const QTextDocument& document = *made.controller->textView()->document();
    const QTextCharFormat format = formatOf(document, QStringLiteral("Plain"));
    // The size is expected as the document's default font, which text without a size of its own
    // follows.
    EXPECT_DOUBLE_EQ(document.defaultFont().pointSizeF(), 26.0);
    // Looks for the family among those listed, so further fallback families do not fail the test.
    EXPECT_TRUE(format.fontFamilies().toStringList().contains(QStringLiteral("DejaVu Serif")))
        << format.fontFamilies().toStringList().join(QStringLiteral(",")).toStdString();
    // An alignment can also carry vertical flags; the mask leaves only the horizontal part to
    // compare.
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(PopoverViewController, IsNeitherEditableNorSelectableAndScrollsALongText) {
    std::string longText;
    for (int line = 0; line < 80; ++line) {
        // The blank line makes each entry a paragraph. With a single line break, Markdown would
        // join all 80 into one flowing paragraph.
        longText += "Line " + std::to_string(line) + "\n\n";
    }
    auto popover = popoverWith(longText);
    popover.size->setValue(config::SizeItem(100, 200));
    const auto made = make(popover);
    QTextEdit& view = *made.controller->textView();
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_DOUBLE_EQ(view.document()->documentMargin(), 10.0);
    // The scroll bars' ranges are read only after the view is shown and its events have run, when
    // it has been laid out at its real size.
    made.controller->show();
    test::processPendingEvents();
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    // A maximum of 0 means there is nothing to scroll sideways: the lines wrap at the width of
    // 200.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

TEST(PopoverViewController, ReadsFilePathsAndAddressesWhenThereIsNoText) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.path() / "help text.md";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // any controller reads it.
    std::ofstream(path) << "From **file**";
    api::test::LoopbackServer server([](const api::test::RecordedRequest&) {
        api::test::Reply reply;
        reply.body = "From *server*";
        return reply;
    });
    const std::vector<std::pair<config::ButtonPopover, std::string>> rows{
        {popoverWith(std::nullopt, path), "From file"},
        {popoverWith(std::nullopt, "file://" + Url::percentEncode(path, Url::pathAllowed())), "From file"},
        {popoverWith(std::nullopt, server.url("/help.md")), "From server"},
        // The text wins; the file is not read.
        {popoverWith("Inline", folder.path() / "missing.md"), "Inline"},
    };
    for (const auto& [popover, expected] : rows) {
        const auto made = make(popover);
        // An address is read off the main thread: the popover is empty until the text arrives.
        EXPECT_TRUE(test::waitFor([&] { return made.text() == expected; })) << made.text();
        EXPECT_EQ(made.printed, "");
    }
    // One row of the four has the server's address, so a second request would mean that a text was
    // fetched twice or for the wrong row.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(PopoverViewController, PrintsWhyItStaysEmpty) {
    testsupport::TemporaryFolder folder;
    const std::string binary = folder.path() / "image.bin";
    // The length is given because the bytes include a zero, at which a string built from the
    // literal alone would end. The byte 0xff never occurs in UTF-8, so the content cannot be
    // decoded.
    std::ofstream(binary, std::ios::binary) << std::string("\xff\xfe\x00\x81", 4);
    const std::string missing = folder.path() / "missing.md";
    const std::vector<std::pair<config::ButtonPopover, std::string>> rows{
        {popoverWith(std::nullopt), buttonPath + ". Something went wrong during the configuration\n"},
        {popoverWith(std::nullopt, missing),
         buttonPath + ". The file \"" + missing + "\" couldn't be read: No such file or directory.\n"},
        {popoverWith(std::nullopt, binary),
         buttonPath + ". The content of \"" + binary + "\" is not UTF-8 text.\n"},
    };
    for (const auto& [popover, expected] : rows) {
        const auto made = make(popover);
        // Compared without waiting: a missing value, a missing file and undecodable content must
        // all be reported before the constructor returns.
        EXPECT_EQ(made.printed, expected);
        EXPECT_EQ(made.text(), "");
        EXPECT_EQ(made.controller->size(), QSize(300, 400));
    }
}

TEST(MarkdownRenderer, LeavesRawHtmlOut) {
    const auto html = markdownToHtml("<script>alert(1)</script>\n\n[x](javascript:alert(1)) *ok*");
    // Stops the test here when there is no result, since the checks below dereference it.
    ASSERT_TRUE(html);
    EXPECT_EQ(html->find("<script>"), std::string::npos) << *html;
    EXPECT_EQ(html->find("javascript:"), std::string::npos) << *html;
    // Shows that ordinary Markdown after the dropped parts is still rendered, so an empty result
    // would not pass.
    EXPECT_NE(html->find("<em>ok</em>"), std::string::npos) << *html;
}

TEST(MarkdownRenderer, TakesTheBaseSizeOutOfTheStyleSheet) {
    const auto percent = richTextStyle("    html { font-size: 200%; }\n    * { text-align: left; }");
    // Only the declaration and its semicolon go; the spaces on both sides stay, which leaves two
    // between the braces.
    EXPECT_EQ(percent.styleSheet.toStdString(), "    html {  }\n    * { text-align: left; }");
    EXPECT_EQ(percent.basePointSize, 26.0);
    // Relative sizes count from 13 points: 200% gives 26 and 1.5em gives 19.5.
    EXPECT_EQ(richTextStyle("html { color: red; font-size: 1.5em }").basePointSize, 19.5);
    // A size on another selector than html is no base size, so the sheet comes back unchanged and
    // no size is returned.
    const auto none = richTextStyle("p { font-size: 50%; }");
    EXPECT_EQ(none.styleSheet.toStdString(), "p { font-size: 50%; }");
    EXPECT_EQ(none.basePointSize, std::nullopt);
}

} // namespace
} // namespace vestril::app
