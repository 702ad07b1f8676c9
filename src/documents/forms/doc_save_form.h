#pragma once
// Installs a document's save state on its screen form's interpreter: the store, close and
// print handlers, and the view-only caption when the lock of a newly stored document is refused.

class TDokSaveInfo;
class TFormInterpr;

void BindDokSaveInfo(TDokSaveInfo& info, TFormInterpr& interpreter);
