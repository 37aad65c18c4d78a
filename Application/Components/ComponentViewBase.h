#pragma once

#include "Application/Components/ComponentFrame.h"
#include "Application/Components/ComponentView.h"
#include "Configuration/Components/ComponentItemProtocol.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

class QVBoxLayout;

namespace vestril::app {

class Content;
class ContentManager;
class CurrentConfiguration;

// The views of the component kinds: ComponentViews::Text, ComponentViews::Image, ...
namespace ComponentViews {

// What every component view has, whatever its item's type: the margins, an optional border line
// above or below the content, the content view with its content guide, and the refresh when a
// variable the item uses changes. The kinds derive from Base<Item> below.
class FramedView : public ComponentView {
public:
    ~FramedView() override;
    FramedView(const FramedView&) = delete;
    FramedView& operator=(const FramedView&) = delete;

    // The room the button and input kinds keep at their sides.
    static constexpr double baseSidePadding = 10.0;

    // Builds the view: setupView(), setupLayout() and updateContent() without a name, in that order,
    // then follows the variables of the store. Virtual calls cannot run from a constructor, so the
    // creator calls it once the view is made; later calls do nothing. Changes made before it do
    // not reach the view, whose first content shows the values of that moment.
    void load();
    bool isLoaded() const { return m_loaded; }

    const QUuid& id() const { return m_id; }
    // The view that holds the kind's content, and the layout inside it that the kind lays its
    // content out with: 1 point inside the content view at top and bottom, flush at the sides.
    QWidget* contentView() const { return m_contentView; }
    QVBoxLayout* contentGuide() const { return m_contentGuide; }
    // The border line; null without "Border".
    QWidget* borderView() const { return m_borderView; }
    double borderThickness() const { return m_borderThickness; }
    // From "Margins": each side given, else 0.
    ContentInsets contentInsets() const;

    // The common keys of the item.
    virtual const config::ComponentItemProtocol& componentItem() const = 0;
    // The names of the variables the item uses: its placeholders anywhere and its condition's
    // variables (named conditions are not expanded). Known once loaded.
    const std::set<std::string>& involvedItemVariables() const { return m_involvedItemVariables; }
    // The names whose change refreshes the view; read once, when the view is loaded.
    virtual std::set<std::string> allInvolvedVariables() const { return m_involvedItemVariables; }

protected:
    // The configuration the item's values are read through; it outlives the view.
    FramedView(ContentManager& store, const CurrentConfiguration& configuration);

    const CurrentConfiguration& configuration() const { return m_configuration; }

    // The base steps, which each kind performs first: the content view with its guide, and the
    // border line when the item has one.
    virtual void setupView();
    // The base placement, which each kind makes first.
    virtual void setupLayout();
    // Shows the values of the moment; `name` is the variable that changed, none the first time.
    virtual void updateContent(const std::optional<std::string>& name);

    // For a kind that places its content by hand: the content view's height at that width. None:
    // the content guide's layout decides.
    virtual std::optional<int> contentHeightForWidth(int /*width*/) const { return std::nullopt; }
    // After every placement of the content view.
    virtual void contentViewDidLayout() {}

    bool event(QEvent* event) override;

private:
    class Observer;

    void applyBorderColor();

    QUuid m_id;
    const CurrentConfiguration& m_configuration;
    QWidget* m_contentView = nullptr;
    QVBoxLayout* m_contentGuide = nullptr;
    QWidget* m_borderView = nullptr;
    double m_borderThickness = 0;
    std::set<std::string> m_involvedItemVariables;
    std::unique_ptr<Content> m_contentVariables;
    std::shared_ptr<Observer> m_observer;
    bool m_loaded = false;
};

// The base of the view of one kind, over the kind's item.
template <class Item> class Base : public FramedView {
public:
    const Item& item() const { return m_item; }
    const config::ComponentItemProtocol& componentItem() const override { return m_item; }

protected:
    Base(Item item, ContentManager& store, const CurrentConfiguration& configuration)
        : FramedView(store, configuration), m_item(std::move(item)) {}

private:
    const Item m_item;
};

// The variables an item uses: the names of its placeholders anywhere and those of its condition.
std::set<std::string> involvedVariables(const config::ComponentItemProtocol& item);

} // namespace ComponentViews

} // namespace vestril::app
