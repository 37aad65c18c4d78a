#include "Configuration/Items/SizeItem.h"

#include <cmath>
#include <cstdio>

namespace vestril::config {

namespace {

std::string wholeNumberText(double value) {
    // Adding 0.0 turns the -0.0 of a small negative value into 0.
    const double whole = std::trunc(value) + 0.0;
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", whole);
    return text;
}

} // namespace

std::string SizeItem::description() const {
    return wholeNumberText(width->wrappedValue()) + " x " + wholeNumberText(height->wrappedValue());
}

} // namespace vestril::config
