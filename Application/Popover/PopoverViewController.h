#pragma once

#include "Application/Popover/PopoverText.h"
#include "Application/UI/AbstractViewController.h"
#include "Configuration/Components/ButtonPopover.h"

#include <QSize>

#include <optional>
#include <string>

class QScrollArea;
class QTextEdit;

namespace vestril::app {

class CurrentConfiguration;

// The content of the popover a button opens: its Markdown text, rendered once at creation (once it
// arrives, from a remote address) with the popover's font style as style sheet, in a text view that scrolls
// and can be neither edited nor selected, at a fixed size. A text that cannot be had or rendered leaves the
// view empty and says why on the standard output, with the popover's place in the configuration.
class PopoverViewController : public AbstractViewController {
public:
    // The popover's values are read through the configuration, which outlives the controller.
    PopoverViewController(const config::ButtonPopover& popover, const CurrentConfiguration& configuration,
                          QWidget* parent = nullptr);

    // Without "Size": 300 wide, 400 high.
    QSize size() const { return m_size; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QTextEdit* textView() const { return m_textView; }

protected:
    void setupView() override;
    void setupLayout() override;

private:
    void present(const std::string& buttonPath, const Result<std::string, PopoverTextError>& text,
                 const std::optional<std::string>& styleSheet);

    QSize m_size;
    QScrollArea* m_scrollView;
    QTextEdit* m_textView;
};

} // namespace vestril::app
