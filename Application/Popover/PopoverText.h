#pragma once

#include "Application/Requests/AddressContent.h"
#include "Configuration/Components/ButtonPopover.h"
#include "Foundation/Result.h"

#include <functional>
#include <string>
#include <variant>

namespace vestril::app {

class CurrentConfiguration;

// Why the text of a popover could not be had.
class PopoverTextError {
public:
    // Neither "Text" nor "FilePath".
    struct NoText {
        friend bool operator==(const NoText&, const NoText&) = default;
    };
    // Content that is not UTF-8 text.
    struct NotText {
        std::string location;
        friend bool operator==(const NotText&, const NotText&) = default;
    };
    using Case = std::variant<NoText, AddressContentError, NotText>;

    PopoverTextError(Case errorCase) : m_case(std::move(errorCase)) {}
    template <class C>
    requires std::is_constructible_v<Case, C> PopoverTextError(C errorCase) : m_case(std::move(errorCase)) {}

    const Case& errorCase() const { return m_case; }
    std::string localizedDescription() const;

    friend bool operator==(const PopoverTextError&, const PopoverTextError&) = default;

private:
    Case m_case;
};

// The popover's Markdown: "Text" when given, else the whole content of "FilePath", an address when
// it reads as one with a scheme, else a file path, read through the configuration's fillers. The
// completion gets it in line, except from a remote address, which is read on a worker thread and
// handed to the completion there.
using PopoverTextCompletion = std::function<void(Result<std::string, PopoverTextError>)>;
void loadPopoverText(const config::ButtonPopover& popover, const CurrentConfiguration& configuration,
                     const PopoverTextCompletion& completion);

} // namespace vestril::app
