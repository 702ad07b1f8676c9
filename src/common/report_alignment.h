#pragma once
// Alignment of report columns: the stored codes and the alignment they give.

// Alignment: 0 left, 1 right, 2 centre.
// Codes 1, 2, 3 give left, right, centre; any other code takes the value type's alignment.
int ReportAlignment(int alignmentCode, int valueType);
int AlignmentCode(int alignment);
