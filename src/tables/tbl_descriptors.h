#pragma once
// The engine's records of one field and one index, as the table layer builds them from a
// description for creating and checking physical tables, with the engine's type codes.

#include <QString>

#include <vector>

// Engine field types and subtypes.
namespace FldType {
inline constexpr int Unknown = 0;
inline constexpr int String = 1;
inline constexpr int Date = 2;
inline constexpr int Blob = 3;
inline constexpr int Boolean = 4;
inline constexpr int Int16 = 5;
inline constexpr int Int32 = 6;
inline constexpr int Float = 7;
inline constexpr int Bcd = 8;
inline constexpr int TimeStamp = 11;
inline constexpr int UInt16 = 12;
inline constexpr int DbaseChar = 513;
inline constexpr int DbaseNumber = 514;
inline constexpr int DbaseMemo = 515;
inline constexpr int DbaseLogical = 516;
inline constexpr int DbaseDate = 517;
}  // namespace FldType

namespace FldSubType {
inline constexpr int None = 0;
inline constexpr int Money = 21;
inline constexpr int Memo = 22;
inline constexpr int Binary = 23;
inline constexpr int Graphic = 26;
inline constexpr int AutoInc = 29;
}  // namespace FldSubType

struct TFldDesc {
    QString Name;
    int FldType = FldType::Unknown;
    int SubType = FldSubType::None;
    int Units1 = 0;
    int Units2 = 0;
};

struct TIdxDesc {
    static constexpr int kMaxKeyFields = 16;
    static constexpr int kMaxExpression = 220;

    QString Name;
    QString TagName;
    bool Primary = false;
    bool Unique = false;
    bool Maintained = false;
    bool Expression = false;
    bool CaseInsensitive = false;
    std::vector<int> KeyFields;  // field numbers from the caller's base
    QString KeyExpression;
};
