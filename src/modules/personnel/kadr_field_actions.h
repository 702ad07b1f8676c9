#pragma once
// The field actions of the personal card, exported by name: the short full name
// KADRY@FAMALIO kept in step with the surname and the first name, and the personnel number
// checked and carried into the subordinate tables.

#include <QString>

struct TFieldActionEnv;
struct TValidInfo;
class TMesto;
class TMasOb;

// The initials of a first name and patronymic: "Иван Иванович" gives "И.И.".
QString KadrInitials(const QString& firstNames);

void TFamalyValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TImy_otValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TTab_nzValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
