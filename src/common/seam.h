#pragma once
// The seam template lives with the platform's base types, so the platform reaches its seams
// without including anything above it.

#include "platform/base/seam.h"
