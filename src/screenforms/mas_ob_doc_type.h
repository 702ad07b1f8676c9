#pragma once
// The common places moved to src/tableforms/; this name is kept for code not yet changed.
#include "tableforms/mas_ob_doc_type.h"
