#pragma once

#include "Application/UI/AbstractViewController.h"
#include "Configuration/Components/ButtonPopover.h"

#include <QSize>

class QScrollArea;
class QTextEdit;

namespace vestril::app {

class CurrentConfiguration;

// The content of the popover a button opens: its Markdown text, rendered once at creation with the
// popover's font style as style sheet, in a text view that scrolls and can be neither edited nor
// selected, at a fixed size. A text that cannot be had or rendered leaves the view empty and says
// why on the standard output, with the popover's place in the configuration.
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
    QSize m_size;
    QScrollArea* m_scrollView;
    QTextEdit* m_textView;
};

} // namespace vestril::app
