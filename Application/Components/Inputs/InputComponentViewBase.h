#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Application/Components/MandatorySupervision.h"
#include "Application/Variables/VariableLogging.h"
#include "Configuration/Components/InputComponentItemProtocol.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

namespace vestril::app {

class InputVariableManager;
class StyleConfigurableTextField;

namespace ComponentViews::Input {

class InputLine;

// Shown under an invalid input whose validation gives no warning text.
inline constexpr std::string_view defaultWarningText = "Incorrect or empty value";

// What every input shows, whatever its kind, and the rules they share; the template below gives
// it the item's values.
class InputParts {
public:
    virtual ~InputParts() = default;

    QWidget* firstLine() const;
    // Null without a label.
    StyleConfigurableTextField* labelInputTextField() const { return m_label; }
    StyleConfigurableTextField* labelWarningTextField() const { return m_warning; }

protected:
    // The texts and styles are read through the configuration's fillers.
    explicit InputParts(const CurrentConfiguration& configuration) : m_partsConfiguration(configuration) {}

    // The first line (the label, when the item has a non-empty one, then the kind's controls) and
    // the hidden warning line under it, in the content view.
    void buildParts(QWidget* contentView, QVBoxLayout* contentGuide,
                    const config::InputComponentItemProtocol& item,
                    const config::ValidationItemProtocol* validation, double inputSpacing);
    // Adds a control to the first line taking that share of its width; a control without a
    // share keeps its own width. What is left of the line stays empty.
    void addControl(QWidget* control, std::optional<double> share);
    // The first line's height; without one it is as high as what it holds.
    void setLineHeight(int height);
    // The typed inputs' fields on the line, each taking the share "PercentWidth" gives (0.4 of the
    // line with "Center", which centres their texts, 0.25 with "Fit"), then the empty rest.
    void addTextFields(std::initializer_list<QLineEdit*> fields,
                       const config::InputComponentItemProtocol& item);
    // Shows the field's hint 0.2 seconds later, read then, so it follows the variables it uses.
    static void showPlaceholderSoon(QLineEdit* field,
                                    std::function<std::optional<std::string>()> placeholder);
    // Refreshes the label and the warning texts when `name` is among their variables.
    void refreshTexts(const std::string& name, const config::InputComponentItemProtocol& item,
                      const config::ValidationItemProtocol* validation);

    std::string warningTextOf(const config::ValidationItemProtocol* validation) const;

private:
    const CurrentConfiguration& m_partsConfiguration;
    InputLine* m_firstLine = nullptr;
    StyleConfigurableTextField* m_label = nullptr;
    StyleConfigurableTextField* m_warning = nullptr;
};

// The base of the four input views: an input is mandatory exactly when its item has a
// validation; a mandatory input reports every change of its validity to its supervisor.
template <class Item>
class Base : public ComponentViews::Base<Item>, public MandatorySupervised, protected InputParts {
public:
    using ItemType = Item;

    bool isValid() const override { return m_isValid; }
    // Stores the validity; a mandatory input whose validity changed tells its supervisor, and a
    // valid input hides its warning line.
    void setValid(bool valid) {
        const bool previous = m_isValid;
        m_isValid = valid;
        if (isMandatory() && valid != previous) {
            if (MandatorySupervisor* supervisor = mandatorySupervisor()) {
                supervisor->mandatoryElementDidChange(*this);
            }
        }
        if (valid) {
            hideWarning();
        }
    }
    bool isMandatory() const { return this->item().validation->rawValue().has_value(); }
    void refreshValidity() {
        if (isMandatory()) {
            setValid(isInputValid());
        }
    }
    void showInvalidState() override { showWarning(); }
    void showWarning() {
        if (!m_isValid) {
            showWarningLine();
        }
    }

    using InputParts::firstLine;
    using InputParts::labelInputTextField;
    using InputParts::labelWarningTextField;

protected:
    Base(Item item, ContentManager& store, const CurrentConfiguration& configuration,
         InputVariableManager& inputs)
        : ComponentViews::Base<Item>(std::move(item), store, configuration), InputParts(configuration),
          m_store(store), m_inputs(inputs) {}

    // The room between the first line and the warning line.
    virtual double inputSpacing() const { return 0.0; }
    // Whether the kind's value passes the validation.
    virtual bool isInputValid() const { return false; }

    void setupView() override {
        ComponentViews::Base<Item>::setupView();
        buildParts(this->contentView(), this->contentGuide(), this->item(), validationItem(), inputSpacing());
    }
    void updateContent(const std::optional<std::string>& name) override {
        if (name) {
            refreshTexts(*name, this->item(), validationItem());
        }
    }
    void mandatorySupervisorDidChange() override { refreshValidity(); }

    ContentManager& store() const { return m_store; }
    InputVariableManager& inputs() const { return m_inputs; }
    const std::string& variable() const { return this->item().variable->rawValue(); }

private:
    const config::ValidationItemProtocol* validationItem() const {
        const auto& validation = this->item().validation->rawValue();
        return validation ? &*validation : nullptr;
    }
    void hideWarning();
    void showWarningLine();

    ContentManager& m_store;
    InputVariableManager& m_inputs;
    bool m_isValid = true;
};

// Hides or shows the warning line of the parts, when there is one.
void setWarningLineShown(InputParts& parts, bool shown);

template <class Item> void Base<Item>::hideWarning() {
    setWarningLineShown(*this, false);
}

template <class Item> void Base<Item>::showWarningLine() {
    setWarningLineShown(*this, true);
}

} // namespace ComponentViews::Input

} // namespace vestril::app
