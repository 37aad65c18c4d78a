/*
 * Returns a value-initialised View, including High's own header and, directly, Low's.
 */
#include "Tree/High/View.h"
#include "Tree/Low/Value.h"

View makeView() {
    return {};
}
