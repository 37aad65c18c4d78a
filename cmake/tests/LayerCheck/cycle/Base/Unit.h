/*
 * An empty type without includes; Base's half of the cycle lies in Unit.cpp.
 */
#pragma once

struct Unit {};
