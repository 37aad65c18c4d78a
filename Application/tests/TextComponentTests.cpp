/*
 * Checks link detection on plain strings first, then the text component as a widget. The component
 * tests write a small property list, load it through ScopedComponents, turn it into a view with
 * makeComponentView and read the QTextEdit and the link buttons laid over it. Variables go through
 * the shared ContentManager, so the tests that need one use different names, and pending events
 * are processed after a change before the view is read. Sizes are checked by asking for the height
 * at a given width, of which the text itself gets 2 less.
 */
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Components/LinkDetection.h"
#include "Application/Components/TextComponentView.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/WidgetApplication.h"
#include "Foundation/tests/CaseNames.h"

#include <QAbstractButton>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

// ---- Links in a text ----

struct LinkRow {
    // The two lists run in parallel: addresses[i] is what links[i] opens. Both are empty for a
    // text without links.
    std::string text;
    std::vector<std::string> links;
    std::vector<std::string> addresses;
};

class LinkDetectionRows : public testing::TestWithParam<LinkRow> {};

TEST_P(LinkDetectionRows, FindsTheLinksAndTheAddressesTheyOpen) {
    std::vector<std::string> links;
    std::vector<std::string> addresses;
    for (const auto& link : detectLinks(GetParam().text)) {
        links.push_back(link.text);
        addresses.push_back(linkAddress(link));
    }
    EXPECT_EQ(links, GetParam().links);
    EXPECT_EQ(addresses, GetParam().addresses);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LinkDetectionRows,
    testing::Values(
        LinkRow{"No link here, e.g. in file.txt or 3.14.", {}, {}},
        LinkRow{
            "Visit www.example.com/help today.", {"www.example.com/help"}, {"http://www.example.com/help"}},
        LinkRow{"See https://corvane.example.org/a?b=1.",
                {"https://corvane.example.org/a?b=1"},
                {"https://corvane.example.org/a?b=1"}},
        LinkRow{"Plain http://intranet.local/x", {"http://intranet.local/x"}, {"http://intranet.local/x"}},
        LinkRow{"Bare apple.com and IT.example.de!",
                {"apple.com", "IT.example.de"},
                {"http://apple.com", "http://IT.example.de"}},
        LinkRow{"Write to help.desk@example.com (or www.example.com).",
                {"help.desk@example.com", "www.example.com"},
                {"mailto:help.desk@example.com", "http://www.example.com"}},
        LinkRow{"Grüße: https://example.com/ü", {"https://example.com/ü"}, {"https://example.com/ü"}}),
    [](const testing::TestParamInfo<LinkRow>& row) {
        // The index goes into the case name along with the text, as the texts hold spaces and
        // signs that a test name may not have.
        return testsupport::tableCaseName(row.param.text, row.index);
    });

// Start and length must fit Qt's text positions, which count UTF-16 units. The check mark takes 1,
// the emoji 2 and the two spaces 1 each, so the link starts at 5; counted in UTF-8 bytes it would
// start at 9.
TEST(LinkDetection, MeasuresInUtf16CodeUnits) {
    const auto links = detectLinks("✓ 😀 www.example.com");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].start, 5);
    EXPECT_EQ(links[0].length, 15);
}

// Compiled ahead on a worker while the window is made, the patterns then serve every search.
TEST(LinkDetection, PatternsCompiledAheadServeSearchesOnEveryThread) {
    // Called twice on purpose: asking again for patterns that are already requested must do no
    // harm.
    compileLinkPatternsAhead();
    compileLinkPatternsAhead();
    const std::string text = "Write to help.desk@example.com or see https://corvane.example.org/a.";
    const std::vector<std::string> expected{"help.desk@example.com", "https://corvane.example.org/a"};
    // The searches refer to text without copying it. That holds because text is declared first and
    // a future from std::async waits for its thread when destroyed, so no search outlives the
    // string.
    std::vector<std::future<std::vector<std::string>>> searches;
    for (int thread = 0; thread < 4; ++thread) {
        // The async policy forces a thread for each search; with the default policy they could run
        // one after another inside get().
        searches.push_back(std::async(std::launch::async, [&text] {
            std::vector<std::string> found;
            for (const auto& link : detectLinks(text)) {
                found.push_back(link.text);
            }
            return found;
        }));
    }
    for (auto& search : searches) {
        EXPECT_EQ(search.get(), expected);
    }
}

// ---- The text component ----

class TextComponentTest : public testing::Test {
protected:
    // A QWidget can only be made once a QApplication exists, so the application is fetched before
    // the test body runs. TearDown comes after the body's views and components are destroyed and
    // clears the events they left, before the next test starts.
    void SetUp() override { test::widgetApplication(); }
    void TearDown() override { test::processPendingEvents(); }
};

// Both arguments go into the XML as they are, so a text with an ampersand or an angle bracket must
// come already escaped, and extraKeys must hold whole pairs of key and value.
std::string textComponent(const std::string& text, const std::string& extraKeys = {}) {
    return "<dict><key>Type</key><string>Text</string><key>Text</key><string>" + text + "</string>" +
           extraKeys + "</dict>";
}

const std::string linksOn = "<key>TextFontConfiguration</key><dict><key>LinksAreEnabled</key><true/></dict>";

// The cast is to a reference, so a view of another kind ends the test with std::bad_cast rather
// than giving a null pointer. The view stays owned by the caller, and the reference is good only
// as long as it lives.
ComponentViews::Text& textView(const std::unique_ptr<ComponentView>& view) {
    return dynamic_cast<ComponentViews::Text&>(*view);
}

TEST_F(TextComponentTest, ShowsItsTextAndFollowsItsVariables) {
    // The variable has to be declared in the loaded configuration as well as set in the store; the
    // first value is set before the view is made, the second while it exists, so both the first
    // filling and the later update are covered.
    const test::ScopedComponents components(textComponent("Hello ${TCT_NAME}"),
                                            test::declaredVariables({"TCT_NAME"}));
    ASSERT_TRUE(components.loaded());
    ContentManager::shared().setVariable("TCT_NAME", "Ada", VariableLogging::silent);
    test::processPendingEvents();
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    ASSERT_TRUE(view);
    auto* text = textView(view).textView();
    EXPECT_EQ(text->objectName(), QStringLiteral("text"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello Ada"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->textInteractionFlags(), Qt::NoTextInteraction);
    ContentManager::shared().setVariable("TCT_NAME", "Grace", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello Grace"));
    EXPECT_FALSE(view->shouldFillSpace());

    view->resize(300, view->heightForWidth(300));
    view->show();
    test::processPendingEvents();
    EXPECT_GT(text->height(), 0);
    // At a width of 300 the text starts at x 2 and is 298 wide, so it ends exactly at the
    // component's right edge.
    EXPECT_EQ(text->geometry(), QRect(2, 0, 298, text->height())) << "indented, within the component";
    EXPECT_EQ(view->heightForWidth(300), text->height() + 2) << "the content guide is as high as the text";
}

// Asked again and again for one width, it measures anew once its text or its font changed.
TEST_F(TextComponentTest, ItsHeightFollowsItsTextAndItsFontAtOneWidth) {
    const test::ScopedComponents components(textComponent("${TCT_LENGTH}"),
                                            test::declaredVariables({"TCT_LENGTH"}));
    ASSERT_TRUE(components.loaded());
    ContentManager::shared().setVariable("TCT_LENGTH", "Short", VariableLogging::silent);
    test::processPendingEvents();
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    ASSERT_TRUE(view);
    // Shown at that width, its own layout measures it there too.
    view->resize(200, view->heightForWidth(200));
    view->show();
    test::processPendingEvents();
    // The same width is asked twice in a row, and the second answer must equal the first whether
    // it is measured or remembered.
    const int shortHeight = view->heightForWidth(200);
    EXPECT_EQ(view->heightForWidth(200), shortHeight);

    // Changes the text through its variable, as happens in use, and lets the view take it in
    // before the next measurement.
    const auto setText = [](const std::string& text) {
        ContentManager::shared().setVariable("TCT_LENGTH", text, VariableLogging::silent);
        test::processPendingEvents();
    };
    setText(std::string(40, ' ') + "a text long enough to wrap over several lines at this width, and more");
    const int longHeight = view->heightForWidth(200);
    EXPECT_GT(longHeight, shortHeight);
    // Going back to the short text must give the very height from before. A height remembered by
    // width alone would still be that of the long text.
    setText("Short");
    EXPECT_EQ(view->heightForWidth(200), shortHeight);

    // The font is changed on the QTextEdit itself, without a variable and without processing
    // events, so the next height must already count the larger font.
    QTextEdit* text = textView(view).textView();
    QFont larger = text->font();
    larger.setPointSizeF(larger.pointSizeF() * 3);
    text->setFont(larger);
    EXPECT_GT(view->heightForWidth(200), shortHeight);
}

// Measured at the width it is shown at or at another, the height is that of the text laid out anew.
TEST_F(TextComponentTest, ItsHeightIsThatOfItsTextLaidOutAtTheWidthAsked) {
    const std::string centred =
        "<key>TextFontConfiguration</key><dict><key>Size</key><real>19</real><key>TextAlignment</key>"
        "<string>Center</string><key>LinksAreEnabled</key><true/></dict>";
    // Each case differs in what could make a remembered layout and a new one disagree: a single
    // line, wrapping with alignment and link formats, and several paragraphs with an empty one
    // among them.
    struct Case {
        const char* name;
        std::string component;
    };
    for (const Case& c : std::vector<Case>{
             {"one short line", textComponent("Short")},
             {"wrapped, centred, with links",
              textComponent("Write to help@example.com or see https://example.com/start about the "
                            "first week, which is long enough to wrap",
                            centred)},
             {"paragraphs", textComponent("First paragraph of a few words.\nSecond one.\n\nFourth.")},
         }) {
        const test::ScopedComponents components(c.component);
        ASSERT_TRUE(components.loaded()) << c.name;
        const auto view = makeComponentView(components.at(0), components.configuration(), {});
        ASSERT_TRUE(view) << c.name;
        view->resize(260, view->heightForWidth(260));
        view->show();
        test::processPendingEvents();
        QTextEdit* text = textView(view).textView();
        // Works out the expected height independently of the view. It lays out a clone, because
        // setting the width on the shown document would disturb the layout under test, then rounds
        // up and adds the 2 by which the component is higher than its text.
        const auto anew = [text](int width) {
            const std::unique_ptr<QTextDocument> copy(text->document()->clone());
            copy->setTextWidth(width);
            return static_cast<int>(std::ceil(copy->size().height())) + 2;
        };
        // 258 is the component's 260 less the indent of 2; in the same way a component width of
        // 140 leaves 138 for the text.
        EXPECT_EQ(text->document()->textWidth(), 258) << c.name << ": the view lays it out at its width";
        EXPECT_EQ(view->heightForWidth(260), anew(258)) << c.name;
        EXPECT_EQ(view->heightForWidth(140), anew(138)) << c.name;
        // Asked once more at the first width, since measuring at 140 in between must leave neither
        // a narrower layout nor a wrong height behind.
        EXPECT_EQ(view->heightForWidth(260), anew(258)) << c.name;
    }
}

TEST_F(TextComponentTest, TheBorderWaitsForTheText) {
    const test::ScopedComponents components(
        textComponent("Bordered", "<key>Border</key><dict><key>Edge</key><string>Bottom</string></dict>"));
    ASSERT_TRUE(components.loaded());
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    auto& text = textView(view);
    ASSERT_TRUE(text.borderView());
    // isHidden tells the border's own state. isVisible would be false here in any case, as the
    // parent is not shown yet, and would prove nothing.
    EXPECT_TRUE(text.borderView()->isHidden());
    view->resize(200, view->heightForWidth(200));
    view->show();
    test::processPendingEvents();
    EXPECT_FALSE(text.borderView()->isHidden());
}

TEST_F(TextComponentTest, LinksAreBlueAndOpenTheirAddresses) {
    const test::ScopedComponents components(
        textComponent("Go to www.example.com or https://corvane.example.org/x, or write to ${TCT_MAIL}.",
                      linksOn),
        test::declaredVariables({"TCT_MAIL"}));
    ASSERT_TRUE(components.loaded());
    ContentManager::shared().setVariable("TCT_MAIL", "help@example.com", VariableLogging::silent);
    test::processPendingEvents();
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    auto& text = textView(view);
    std::vector<std::string> opened;
    // The opener is replaced before the clicks, so that the addresses are collected here and none
    // is handed to the system.
    text.setLinkOpener([&](const Url& address) { opened.push_back(address.absoluteString()); });
    // The width leaves room for the first two links on one line; the comparison of their left and
    // right edges below has no meaning once they wrap.
    view->resize(600, view->heightForWidth(600));
    view->show();
    test::processPendingEvents();

    const auto& buttons = text.linkButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("link-0"));
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("www.example.com"));
    EXPECT_EQ(buttons[2]->text(), QStringLiteral("help@example.com"));
    EXPECT_EQ(buttons[0]->cursor().shape(), Qt::PointingHandCursor);
    // The buttons are clicked in the order of the links in the text, so the collected addresses
    // must come in that order too.
    for (auto* button : buttons) {
        EXPECT_GT(button->width(), 0);
        EXPECT_GT(button->height(), 0);
        button->click();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com", "https://corvane.example.org/x",
                                                "mailto:help@example.com"}));
    EXPECT_LT(buttons[0]->geometry().right(), buttons[1]->geometry().left()) << "each over its own link";

    QTextCursor cursor(text.textView()->document());
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().foreground().color(), systemColor(SystemColor::link));
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().foreground().color(), systemColor(SystemColor::link));

    // "nobody" is no address, so the third link goes away and its button with it, leaving two.
    ContentManager::shared().setVariable("TCT_MAIL", "nobody", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(text.linkButtons().size(), 2u) << "the overlay follows the text";
}

// The alignment and the links' colour are given again only where a paragraph or a link lacks them;
// wherever the text is placed and whatever it becomes, each has them.
TEST_F(TextComponentTest, EveryParagraphIsAlignedAndEveryLinkColouredWhereverTheTextGoes) {
    const test::ScopedComponents components(
        textComponent("First, see www.example.com.\n${TCT_MORE}",
                      "<key>TextFontConfiguration</key><dict><key>TextAlignment</key><string>Center</string>"
                      "<key>LinksAreEnabled</key><true/></dict>"),
        test::declaredVariables({"TCT_MORE"}));
    ASSERT_TRUE(components.loaded());
    ContentManager::shared().setVariable("TCT_MORE", "Second.", VariableLogging::silent);
    test::processPendingEvents();
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    auto& text = textView(view);
    // Checks the whole document after each change, given the number of paragraphs and links it
    // should have by then. A failing ASSERT leaves only this lambda; the test itself goes on with
    // the next step.
    const auto expectAlignedAndColoured = [&text](const std::string& when, std::size_t paragraphs,
                                                  std::size_t links) {
        QTextDocument* document = text.textView()->document();
        std::size_t blocks = 0;
        // The blocks are counted while their alignment is checked, so a paragraph that is missing
        // or split shows up as a wrong count even where each one is centred.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++blocks) {
            EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter) << when << ", paragraph " << blocks;
        }
        EXPECT_EQ(blocks, paragraphs) << when;
        ASSERT_EQ(text.linkButtons().size(), links) << when;
        const QString plain = document->toPlainText();
        QTextCursor cursor(document);
        for (const auto* button : text.linkButtons()) {
            // Finds the first place where the link's text stands, so the link texts used here must
            // differ from each other and not occur earlier in the sentence.
            const auto start = plain.indexOf(button->text());
            ASSERT_GE(start, 0) << when;
            for (auto position = start + 1; position <= start + button->text().size(); ++position) {
                cursor.setPosition(static_cast<int>(position));
                EXPECT_EQ(cursor.charFormat().foreground().color(), systemColor(SystemColor::link))
                    << when << ", " << button->text().toStdString() << " at " << position;
            }
        }
        // Position 1 reads the first letter of the text, which belongs to no link. This catches a
        // colour that was given to more than the links.
        cursor.setPosition(1);
        EXPECT_NE(cursor.charFormat().foreground().color(), systemColor(SystemColor::link)) << when;
    };
    view->resize(500, view->heightForWidth(500));
    view->show();
    test::processPendingEvents();
    expectAlignedAndColoured("shown", 2, 1);

    // Kept as a copy, since the button's geometry changes with the view. Going from 500 to 300
    // moves the middle of the text area from x 251 to x 151, and a centred link has to move along.
    const QRect before = text.linkButtons().front()->geometry();
    view->resize(300, view->heightForWidth(300));
    test::processPendingEvents();
    expectAlignedAndColoured("narrower", 2, 1);
    EXPECT_NE(text.linkButtons().front()->geometry(), before) << "the overlay follows the centred link";

    // One value brings both a new paragraph and a new link, so the counts go from 2 and 1 to 3 and
    // 2, and the new parts must get the format that the old ones already have.
    ContentManager::shared().setVariable("TCT_MORE", "Second.\nThird: https://corvane.example.org/x",
                                         VariableLogging::silent);
    test::processPendingEvents();
    expectAlignedAndColoured("with a new paragraph and link", 3, 2);
}

// The first component has no font settings and the second switches links off, while the
// configuration's DefaultPrimary style switches them on. Neither may show a link, so the setting
// in the style must not reach the component.
TEST_F(TextComponentTest, WithoutItsOwnFontEnablingLinksThereAreNone) {
    const test::ScopedComponents components(
        textComponent("Visit www.example.com") +
            textComponent("Visit www.example.com",
                          "<key>TextFontConfiguration</key><dict><key>LinksAreEnabled</key><false/></dict>"),
        "<key>FontStyles</key><dict><key>DefaultPrimary</key><dict><key>LinksAreEnabled</key><true/></"
        "dict></"
        "dict>");
    ASSERT_TRUE(components.loaded());
    for (std::size_t index = 0; index < 2; ++index) {
        const auto view = makeComponentView(components.at(index), components.configuration(), {});
        view->resize(400, view->heightForWidth(400));
        view->show();
        test::processPendingEvents();
        EXPECT_TRUE(textView(view).linkButtons().empty()) << index;
    }
}

} // namespace
} // namespace vestril::app
