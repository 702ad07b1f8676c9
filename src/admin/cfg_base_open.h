#pragma once
// The configuration store opened for one operation lives with the store itself, where the
// layers below the administration reach it too.

#include "config/cfg_base_open.h"
