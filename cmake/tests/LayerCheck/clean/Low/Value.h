/*
 * An empty type that includes nothing, so this header gives Low no dependency on another layer.
 */
#pragma once

struct Value {};
