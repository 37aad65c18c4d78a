/*
 * An empty type that includes nothing; Low's Value holds it as a member.
 */
#pragma once

struct View {};
