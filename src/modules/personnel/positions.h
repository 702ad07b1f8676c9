#pragma once
// Positions and staff categories wherever a staff record holds them: the position's name and
// code taken from SPRDOLGN and kept in step (the places of screen forms, the columns of table
// forms), and the staff category checked against SHTAT. The six field actions are exported by
// name; the four table-form routines fill the reference books', the registers' and the card
// index's position seams.

#include <QString>

class TField;
class TTblField;
class TTblInfo;
class TTfColumn;
class TTfInfo;
class TXTable;
class TMasOb;
class TMesto;
class TParams;
struct TF7Info;
struct TFieldActionEnv;
struct TValidInfo;

namespace PositionText {
inline constexpr char16_t NameNotFound[] = u"Должность \"%s\" не найдена";
inline constexpr char16_t CodeNotFound[] = u"Шифр \"%s\" не найден";
inline constexpr char16_t InPositionsBook[] = u" в справочнике должностей";
inline constexpr char16_t CategoryNotFound[] = u"Категория персонала %s не найдена в справочнике";
}  // namespace PositionText

// The key of a position: the name or the code.
enum class TPositionKey { Name, Code };

// A position found (check) or chosen in SPRDOLGN by the key; the text becomes the key value
// found, and the record, when given, the row. Quiet: no message and no padded retries.
bool DolgnRefLookup(QString& text, bool check, bool quiet, TParams* record, TPositionKey key);
// A staff category found or chosen in SHTAT.
bool KategRefLookup(int& category, bool check, bool quiet);

// The kind of a position field of a table: its accounting group or its place element.
enum class TPositionField { None, Name, Code };
TPositionField PositionFieldKind(const TTblField& field);

// The reference-book link of the field copied into the column (its message text stays).
void CopyColumnLink(const TTblField& field, TTfColumn& column);
// Position columns made strict and answered by the program, when positions are kept
// (kfg_Dolgn); `grid` for the grid of a screen form.
void DolgnTableInit(TTblInfo& table, TTfInfo& form, bool grid);
// True when the field is a position field, which the caller leaves to these routines.
bool DolgnFieldChange(TField& field);
bool DolgnFieldValidate(TField& field);
bool DolgnCallLookup(TField& field);

void TDolgnValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TDolgnSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TKod_dolgValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TKod_dolgSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TKategValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TKategSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);

// Fills the position seams of the reference books, the registers and their look-ups.
void InstallPositions();
