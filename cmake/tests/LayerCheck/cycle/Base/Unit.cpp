/*
 * Base's source needs Low's complete Value for sizeof, while Low's header includes Base's: the
 * layers depend on each other.
 */
#include "Tree/Base/Unit.h"
#include "Tree/Low/Value.h"

int valueSize() {
    return sizeof(Value);
}
