/*
 * High's View holds a Low Value as a member, so the dependency runs from High to Low.
 */
#pragma once

#include "Tree/Low/Value.h"

struct View {
    Value value;
};
