#pragma once
// The codes of a table description and the names the dictionary's windows show for them:
// server kinds, field kinds and subtypes, look-up types, uniqueness control and the
// actions of imported look-ups. Lists end with an entry whose name is null.

#include <QString>

struct TTblCodeName {
    int code;
    const char16_t* name;
};

// Server kinds 0..7 and the short list offered for a database the engine does not know.
extern const TTblCodeName kServerKindNames[];
extern const TTblCodeName kShortServerKindNames[];
// Field kinds in the editor's order (0, 1, 3, 2, 4).
extern const TTblCodeName kFieldKindNames[];
// The subtypes of one field kind in the editor's order; null for a kind without subtypes.
const TTblCodeName* SubtypeList(int kind);
extern const TTblCodeName kLookupTypeNames[];
extern const TTblCodeName kUniqueControlNames[];
extern const TTblCodeName kImportedLookupActionNames[];

// The name of a code in a list; empty for a code the list lacks.
QString CodeName(const TTblCodeName* list, int code);
// The server kind's name, "Неизвестный тип БД" outside 0..7.
QString ServerKindName(int kind);
// The program's one table from subtype code to name: empty for a code no list holds.
QString SubtypeName(int subtype);

// The texts the administration tools show for a field's codes: the kind ("????" for 255,
// empty outside 0..4), the subtype (SubtypeName) and the reference-book link kind in its short
// or long form (empty outside 0..4).
QString FieldKindText(quint8 kind);
QString FieldSubtypeText(quint8 subtype);
QString LinkKindText(quint8 kind, bool shortText);

// 'N', 'C', 'D', 'L' for the kinds 0..3, '*' for any other.
QChar KindLetter(int kind);

namespace TblKind {
inline constexpr int Number = 0;
inline constexpr int Character = 1;
inline constexpr int Date = 2;
inline constexpr int Logical = 3;
inline constexpr int Special = 4;
}  // namespace TblKind

namespace TblSubtype {
inline constexpr int Byte = 1;
inline constexpr int Float = 2;
inline constexpr int LongFloat = 10;
inline constexpr int LongInt = 11;
inline constexpr int ShortInt = 12;
inline constexpr int Word = 13;
inline constexpr int Money = 14;
inline constexpr int AutoInc = 15;
inline constexpr int Bcd = 16;
inline constexpr int AutoIncId = 17;
inline constexpr int LogicalFromTable = 97;
inline constexpr int Bit = 129;
inline constexpr int TimeStamp = 130;
inline constexpr int Binary = 131;
inline constexpr int VarBinary = 132;
inline constexpr int Text = 133;
inline constexpr int Image = 134;
inline constexpr int LongString = 135;
inline constexpr int Guid = 136;
}  // namespace TblSubtype

namespace TblServer {
inline constexpr int Paradox = 0;
inline constexpr int Dbase = 1;
inline constexpr int FoxPro = 2;
inline constexpr int MSSQL = 3;
inline constexpr int InterBase = 4;
inline constexpr int Sybase = 5;
inline constexpr int OtherSQL = 6;
inline constexpr int Oracle = 7;
}  // namespace TblServer
