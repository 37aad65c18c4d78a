/*
 * Gets the Markdown text of a popover and hands it, or a typed error, to a completion.
 * loadPopoverText prefers the inline text and turns to the path only without one. Content read
 * from a file or an address passes through textOf, which converts a read error or lets checkedText
 * test the bytes for UTF-8.
 */
#include "Application/Popover/PopoverText.h"

#include "Application/Core/VestrilError.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Foundation/Url.h"
#include "Foundation/Utf8.h"
#include "RequestManagers/Overloaded.h"

namespace vestril::app {

namespace {

Result<std::string, PopoverTextError> checkedText(std::string content, const std::string& location) {
    if (!isValidUtf8(content)) {
        return failure(PopoverTextError(PopoverTextError::NotText{location}));
    }
    return content;
}

Result<std::string, PopoverTextError> textOf(Result<std::string, AddressContentError> content,
                                             const std::string& location) {
    if (!content) {
        return failure(PopoverTextError(content.error()));
    }
    return checkedText(std::move(*content), location);
}

} // namespace

// Each alternative has its own overload, so a case added to the variant without one here fails to
// compile.
std::string PopoverTextError::localizedDescription() const {
    return std::visit(api::Overloaded{
                          [](const NoText&) {
                              return VestrilError::underlyingError(
                                         "Something went wrong during the configuration")
                                  .description();
                          },
                          [](const AddressContentError& error) { return error.localizedDescription(); },
                          [](const NotText& error) {
                              return "The content of \"" + error.location + "\" is not UTF-8 text.";
                          },
                      },
                      m_case);
}

void loadPopoverText(const config::ButtonPopover& popover, const CurrentConfiguration& configuration,
                     const PopoverTextCompletion& completion) {
    const auto fillers = configuration.fillers();
    // The test is for presence, so an empty string found here still wins over the path. Inline
    // text skips the UTF-8 check.
    if (auto text = popover.text->wrappedValue(fillers)) {
        completion(std::move(*text));
        return;
    }
    const auto filePath = popover.filePath->wrappedValue(fillers);
    if (!filePath) {
        completion(failure(PopoverTextError(PopoverTextError::NoText{})));
        return;
    }
    // Only a remote address waits; a file is read here, as the popover opens.
    if (const auto url = Url::parse(*filePath); url && url->hasScheme() && !url->isFileUrl()) {
        // The callback owns copies of the completion and the location, since it can run after this
        // function has returned and its reference parameters are gone.
        loadContentOf(*url,
                      [completion, location = *filePath](Result<std::string, AddressContentError> content) {
                          completion(textOf(std::move(content), location));
                      });
        return;
    }
    // Plain paths, file URLs and strings that do not parse as a URL with a scheme end here. A
    // NotText error names the path with its fillers applied.
    completion(textOf(contentOfPathOrAddress(*filePath), *filePath));
}

} // namespace vestril::app
