#pragma once
// The person of the personnel reference book KADRY as documents take him over: the record of
// his data, the initials of his name, and the check or the choice of a personnel number that
// fills the places of a document's group.

#include "common/kadry_texts.h"
#include "common/mvalue.h"

#include <QString>

#include <memory>
#include <vector>

class TMasOb;

// One value of the person with the name of the place that takes it within a group.
struct TKIParam {
    QString Name;
    TMValue Value;
    QString PlaceName;
};

class TKadryInfo {
public:
    // FULLNAME, PYR3, FAMALIO (place FIO), TELEFON (TELEF), ADR_IND (INDEKS), DOLGN (DOLG),
    // then every other column of KADRY's description when the description can be read.
    TKadryInfo();

    int Count() const { return int(params_.size()); }
    TKIParam& Param(int index) { return params_.at(size_t(index)); }
    // The first parameter of the name (letter case counts); null when none.
    TKIParam* FindParam(const QString& name);
    // Raises "Нет элемента '" + name + "'" for a name no parameter has.
    TMValue Value(const QString& name);

private:
    std::vector<TKIParam> params_;
};

// "Иванов П.И." of "Иванов" and "Петр Ильич".
QString FioInitials(const QString& surname, const QString& names);

// Checks (choose clear) or lets the user choose (choose set) a personnel number, and copies
// the person's data into the places of the group (blank: "POL") and into the person record.
// Modes: -1 warn when the number is not in KADRY, 0 offer to add a new person (plain choice
// when choosing), 2 silent, 3 silent and leaving places that hold an assigned value; a
// negative mode also writes the number into the group's TAB_N place with its look-up group.
bool SelectKadryPerson(QString& number, bool choose, TMasOb* places, QString group, qint16 mode,
                       TKadryInfo* person);

namespace KadryText {
inline constexpr char16_t Alias[] = u"KADRY";
inline constexpr char16_t AgentAlias[] = u"KADRY_MOL";
inline constexpr char16_t AgentGroup[] = u"AGENT";
inline constexpr const char16_t* AgentCaption = KadryCommonText::AgentCaption;
inline constexpr char16_t DefaultGroup[] = u"POL";
inline constexpr char16_t NumberField[] = u"TAB_N";
inline constexpr char16_t NoElement[] = u"Нет элемента '";
inline constexpr char16_t NoPerson1[] = u"Работника с номером ";
inline constexpr char16_t NoPerson2[] = u" нет в справочнике!";
inline constexpr char16_t AskNew[] = u"\nБудем принимать нового?";
inline constexpr char16_t CheckCaption[] = u"Проверка табельного номера";
}  // namespace KadryText
