#pragma once
// The buttons of a document's screen form that work on its sub-table grid (the place
// GRIDS@TEMPTABLE: open the current row's form, add a row or a copy of it, delete a row), the
// action of a grid in a view-only form, and the buttons that move the form to the next or
// previous record of its table or start a new one, refilling the form afterwards.

class TDataSet;
struct TFieldActionEnv;
struct TValidInfo;
class TMasOb;
class TMesto;

void TShow_sfValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TAdd_sfValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TDel_sfValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TViewValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TNextValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TPrevValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TInsertValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

// When the data set is a table a tree window of table forms shows, the window's tree follows
// the current record as a cell edit there would have it (the component's own BeforeEditCell
// does not run for it).
void SyncTreeWindow(TDataSet* dataSet);
