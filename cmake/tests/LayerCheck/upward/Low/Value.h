/*
 * Low's Value holds a High View, so the dependency runs from Low up to High.
 */
#pragma once

#include "Tree/High/View.h"

struct Value {
    View view;
};
