#pragma once
// The prompts seam's interface lives with the platform's base types (the data-access layer
// asks for its login through it); common services keep including it from here.

#include "platform/base/prompts.h"
