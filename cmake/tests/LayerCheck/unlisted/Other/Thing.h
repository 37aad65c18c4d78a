#pragma once

#include "Tree/Low/Value.h"
