#pragma once
// The common places moved to src/tableforms/; this name is kept for code not yet changed.
#include "tableforms/places_messages.h"
