#pragma once
// The personnel tables that depend on the card index KADRY by its personnel number, and the
// seven settings of each: which fields hold the number, whether rows with it forbid deleting
// the card or changing the number, which rows follow a change, whether the rows go with the
// card, and the ban messages. The settings are text parameters of the parameter database.

#include <QString>
#include <QStringList>

// One default subordinate table with the defaults of its settings.
struct TKadrRelations {
    const char16_t* TableAlias;
    const char16_t* FieldAlias;
    const char16_t* ClearFlag;
    const char16_t* NoDeleteCond;
    const char16_t* NoChangeCond;
    const char16_t* ChangeCond;
    const char16_t* MsgNoDelete;
    const char16_t* MsgNoChange;
};

inline constexpr int kDefaultKadrRelationCount = 13;
extern const TKadrRelations DefaultKadrRelations[kDefaultKadrRelationCount];

// The indices of the seven settings.
namespace KadrRel {
inline constexpr int Clear = 0;
inline constexpr int Change = 1;
inline constexpr int NoDelete = 2;
inline constexpr int NoChange = 3;
inline constexpr int FieldAlias = 4;
inline constexpr int MsgNoDelete = 5;
inline constexpr int MsgNoChange = 6;
inline constexpr int Count = 7;
}  // namespace KadrRel

// The table key of an alias: the alias, or its last eleven characters.
QString KadrRelTableKey(const QString& alias);
// The warning that the table shares its settings with a listed one whose alias ends in the
// same eleven characters; empty when none does. The settings' names keep the short key, as
// they are stored.
QString KadrSharedSettingsWarning(const QString& alias, const QStringList& tables);
// The parameter name of a setting of the table.
QString KadrRelSettingName(const QString& alias, int index);
// The caption of the setting's record.
QString KadrRelSettingCaption(int index);
// The default row whose alias is exactly this one (letter case included), or null.
const TKadrRelations* FindDefaultKadrRelation(const QString& alias);
// How much of a table's settings is fixed: 0 outside the default list, else 3, 2 or 1.
int DefaultLevel(const QString& alias);
// Names the seven settings for the table and reads their values (kept until the parameter
// database changes); gives the table's level.
int LoadKadrRelSettings(const QString& alias);
// The current text of one setting of the table.
QString GetKadrRelSetting(const QString& alias, int index);
// The added tables as stored in kfg_KadrPer.
QString ReadKadrPerList();
// The subordinate tables: the added ones in stored order, then the thirteen defaults.
QStringList KadrPerTables();
// Whether a condition text is the constant of always (ИСТИНА) or never (ЛОЖЬ), any case.
bool IsKadrTrue(const QString& condition);
bool IsKadrFalse(const QString& condition);
// The ban message with its first placeholder replaced by the number.
QString KadrBanMessage(const QString& message, const QString& number);
