#pragma once
// The set-up of the table forms of OC_AMORT and OC_AMORT_CH when they open: the rows of the
// viewed period, its text in the caption, and view-only unless it is the open current period.

class TTfCom;

// True when the form's table is OC_AMORT or OC_AMORT_CH and it was set up.
bool OCAmortFormInit(TTfCom& com);
