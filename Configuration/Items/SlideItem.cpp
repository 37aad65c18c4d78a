/*
 * Decides how the containers of a slide share its width and refuses combinations that cannot add
 * up. Two schemes exclude each other: "IsLarge", which splits the width between two containers,
 * and "WidthRatio", which gives explicit shares. validateAfterDecoding() picks the scheme and runs
 * its check; containersComposition() later makes the same choice and relies on those checks for
 * shares that fill the width exactly.
 */
#include "Configuration/Items/SlideItem.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/RealDescription.h"
#include "Configuration/Components/ComponentItem.h"

#include <algorithm>

namespace vestril::config {

namespace {

// Whether "IsLarge" stood in the container's dictionary, whatever its value.
bool givesIsLarge(const ContainerItem& container) {
    return container.isLarge->wasGivenValueWhileDecoding();
}

// "IsLarge" takes precedence within one container: a ratio beside it is not counted here, though
// hasWidthRatio() still sees it. The two agree once no container gives "IsLarge", which holds
// wherever ratios are summed.
bool givesWidthRatio(const ContainerItem& container) {
    return !givesIsLarge(container) && container.widthRatio->rawValue().has_value();
}

bool hasWidthRatio(const ContainerItem& container) {
    return container.widthRatio->rawValue().has_value();
}

// Added in container order from 0.0, without rounding: the checks compare this exact value.
double ratioSum(const std::vector<ContainerItem>& containers) {
    double sum = 0.0;
    for (const auto& container : containers) {
        if (givesWidthRatio(container)) {
            sum += *container.widthRatio->rawValue();
        }
    }
    return sum;
}

} // namespace

SlideItem::ContainersComposition SlideItem::containersComposition() const {
    const auto& items = containers->rawValue();
    if (std::any_of(items.begin(), items.end(), givesIsLarge)) {
        // The indexing below needs exactly two containers; validateLargeContainers() refuses other
        // counts, and a slide that skipped it falls back to the view's rule.
        if (items.size() != 2) {
            return NotSpecified{items};
        }
        // The first container's value alone settles the split: true gives 2/3 and 1/3, false gives
        // 1/3 and 2/3.
        const bool firstIsLarge = items[0].isLarge->rawValue();
        return Ratio{{{items[0], firstIsLarge ? 2.0 / 3.0 : 1.0 / 3.0},
                      {items[1], firstIsLarge ? 1.0 / 3.0 : 2.0 / 3.0}}};
    }
    // A slide without containers also ends here.
    if (std::none_of(items.begin(), items.end(), givesWidthRatio)) {
        return NotSpecified{items};
    }
    const double sum = ratioSum(items);
    const auto withoutRatio = std::count_if(
        items.begin(), items.end(), [](const ContainerItem& container) { return !hasWidthRatio(container); });
    Ratio composition;
    for (const auto& container : items) {
        const auto& ratio = container.widthRatio->rawValue();
        // With ratios 0.5, none, none the sum is 0.5 and two containers lack one, so each of those
        // gets (1 - 0.5) / 2 = 0.25. When none lacks a ratio the division is not evaluated, so a
        // count of zero does no harm.
        composition.ratios.push_back(
            {container, ratio ? *ratio : (1.0 - sum) / static_cast<double>(withoutRatio)});
    }
    return composition;
}

void SlideItem::validateAfterDecoding() const {
    const auto& items = containers->rawValue();
    const bool anyLarge = std::any_of(items.begin(), items.end(), givesIsLarge);
    const bool anyRatio = std::any_of(items.begin(), items.end(), givesWidthRatio);
    if (anyLarge && anyRatio) {
        throw ConfigurationError::custom(
            containers->keyPath(),
            "It's not possible to mix 'IsLarge' and 'WidthRatio' options for containers in a slide");
    }
    if (anyLarge) {
        validateLargeContainers();
    } else if (anyRatio) {
        validateWidthRatios();
    }
}

void SlideItem::validateLargeContainers() const {
    const auto& items = containers->rawValue();
    if (items.size() != 2) {
        throw ConfigurationError::custom(containers->keyPath(),
                                         "'IsLarge' containers option only be used with 2 containers");
    }
    // Only an explicit true counts, so one container may say true and the other false.
    const auto givenLarge = [](const ContainerItem& container) {
        return givesIsLarge(container) && container.isLarge->rawValue();
    };
    if (givenLarge(items[0]) && givenLarge(items[1])) {
        throw ConfigurationError::custom(containers->keyPath(),
                                         "Only one container can have the 'IsLarge' option.");
    }
}

void SlideItem::validateWidthRatios() const {
    const auto& items = containers->rawValue();
    const double sum = ratioSum(items);
    const bool everyContainerHasRatio = std::all_of(items.begin(), items.end(), hasWidthRatio);
    if (sum > 1) {
        throw ConfigurationError::custom(
            containers->keyPath(), "Widths ratios sum for containers should be lesser than or equal to 1 "
                                   "(currently equal to " +
                                       realDescription(sum) + ")");
    }
    // The others would be left with (1 - 1) / n = 0 of the width.
    if (!everyContainerHasRatio && sum == 1) {
        throw ConfigurationError::custom(
            containers->keyPath(),
            "Widths ratios sum for containers is equal to 1 but other containers have no width specified.\n"
            "Please specify a 'WidthRatio' for the remaining containers or make the sum lesser than 1.");
    }
    // Ratios 0.4 and 0.4 with no container left to take the remaining 0.2 are refused.
    if (everyContainerHasRatio && sum < 1) {
        throw ConfigurationError::custom(
            containers->keyPath(), "The sum of widths ratios should be equal to 1 (currently equal to " +
                                       realDescription(sum) + ")");
    }
}

} // namespace vestril::config
