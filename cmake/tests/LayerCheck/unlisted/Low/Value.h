/*
 * An empty type that includes nothing and is itself included from Other/Thing.h.
 */
#pragma once

struct Value {};
