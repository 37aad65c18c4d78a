/*
 * Low's Value holds a Base Unit, which is Low's half of the cycle with Base.
 */
#pragma once

#include "Tree/Base/Unit.h"

struct Value {
    Unit unit;
};
