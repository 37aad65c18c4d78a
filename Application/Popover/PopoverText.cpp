#include "Application/Popover/PopoverText.h"

#include "Application/Core/VestrilError.h"
#include "Application/Variables/CurrentConfiguration.h"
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

} // namespace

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

Result<std::string, PopoverTextError> popoverText(const config::ButtonPopover& popover,
                                                  const CurrentConfiguration& configuration) {
    const auto fillers = configuration.fillers();
    if (auto text = popover.text->wrappedValue(fillers)) {
        return std::move(*text);
    }
    const auto filePath = popover.filePath->wrappedValue(fillers);
    if (!filePath) {
        return failure(PopoverTextError(PopoverTextError::NoText{}));
    }
    auto content = contentOfPathOrAddress(*filePath);
    if (!content) {
        return failure(PopoverTextError(content.error()));
    }
    return checkedText(std::move(*content), *filePath);
}

} // namespace vestril::app
