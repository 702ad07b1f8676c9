/*
 * Turns the numeric codes of a table description into the names shown for them. The lists are
 * plain arrays closed by an entry with a null name, and names are looked up by one linear search,
 * CodeName. Entries stand in display order, so a code is not an index into its list. A code out of
 * range gets a fixed text, question marks or an empty string, depending on the function asked.
 */
#include "tables/tbl_codes.h"

#include "tables/tbl_messages.h"

// The closing entry has code 0 as well, which is also a real code, so a walk over such a list must
// stop on the null name, not on the code.
const TTblCodeName kServerKindNames[] = {
    {0, u"BDE-Paradox"},   {1, u"BDE-dBASE"}, {2, u"BDE-FoxPro"}, {3, u"Microsoft SQL"},
    {4, u"InterBase SQL"}, {5, u"SyBase SQL"}, {6, u"BDE SQL"},   {7, u"Oracle SQL"},
    {0, nullptr},
};

const TTblCodeName kShortServerKindNames[] = {
    {0, u"BDE-Paradox"}, {1, u"BDE-dBASE"}, {2, u"BDE-FoxPro"}, {3, u"SQL"}, {0, nullptr},
};

const TTblCodeName kFieldKindNames[] = {
    {0, u"Числовой"}, {1, u"Символьный"}, {3, u"Логический"}, {2, u"Дата"},
    {4, u"Специальный"}, {0, nullptr},
};

namespace {

const TTblCodeName kNumberSubtypes[] = {
    {0, u"По умолчанию"},    {10, u"Вещественный длинный"}, {2, u"Вещественный"},
    {12, u"Короткий целый"}, {11, u"Длинный целый"},        {13, u"Беззн. короткий целый"},
    {14, u"Денежная сумма"}, {15, u"Автоинкремент"},        {17, u"АвтоинкрементID"},
    {16, u"Paradox-BCD"},    {1, u"Целый 0-255"},           {0, nullptr},
};

const TTblCodeName kCharacterSubtypes[] = {
    {0, u"По умолчанию"},
    {34, u"Постоянной длины"},
    {33, u"Переменной длины"},
    {36, u"Постоянной длины UNICODE"},
    {35, u"Переменной длины UNICODE"},
    {0, nullptr},
};

// The two words of 66 are joined by a non-breaking space.
const TTblCodeName kDateSubtypes[] = {
    {0, u"По умолчанию"}, {65, u"Дата"}, {66, u"Короткая\u00A0дата"}, {0, nullptr},
};

const TTblCodeName kSpecialSubtypes[] = {
    {0, u"По умолчанию"},
    {129, u"Один бит"},
    {130, u"TimeStamp"},
    {131, u"Двоичные"},
    {132, u"Двоичные переменной длины"},
    {133, u"Текст"},
    {135, u"Длинная строка (8000-MS)"},
    {136, u"GUID"},
    {134, u"Образ"},
    {0, nullptr},
};

}  // namespace

const TTblCodeName kLookupTypeNames[] = {
    {0, u"связь отсутствует"},
    {1, u"допустим подбор по справочнику"},
    {2, u"контроль с возможностью игнорировать"},
    {3, u"строгий контроль"},
    {4, u"забор значения из справочника"},
    {0, nullptr},
};

const TTblCodeName kUniqueControlNames[] = {
    {0, u"не задан"}, {1, u"строгий контроль"}, {2, u"на уровне предупреждения"}, {0, nullptr},
};

const TTblCodeName kImportedLookupActionNames[] = {
    {0, u"Заполнить поле значением, зависимые без изменений"},
    {1, u"Заполнить поле значением, очистить зависимые"},
    {2, u"Не изменять поле, зависимые без изменений"},
    {3, u"Очистить поле, очистить зависимые"},
    {0, nullptr},
};

// Logical fields have no subtypes and get null like an unknown kind; CodeName treats that null as
// an empty list.
const TTblCodeName* SubtypeList(int kind)
{
    switch (kind) {
    case TblKind::Number: return kNumberSubtypes;
    case TblKind::Character: return kCharacterSubtypes;
    case TblKind::Date: return kDateSubtypes;
    case TblKind::Special: return kSpecialSubtypes;
    default: return nullptr;
    }
}

// The null name is tested before the code is compared, so a search for 0 finds a real entry or
// nothing and never converts the closing null.
QString CodeName(const TTblCodeName* list, int code)
{
    for (; list && list->name; ++list)
        if (list->code == code) return QString::fromUtf16(list->name);
    return {};
}

QString ServerKindName(int kind)
{
    if (kind < 0 || kind > 7) return TblTextOf(TblText::UnknownServerKind);
    return CodeName(kServerKindNames, kind);
}

// Apart from 0, no code repeats between the four lists, so the kind need not be known: 133 is
// missed in the first three and found in the special one as "Текст". A new subtype must keep its
// code unique, or the earlier list answers for it.
QString SubtypeName(int subtype)
{
    // 0 reads "По умолчанию" in every list; 97 has no name.
    for (int kind : {TblKind::Number, TblKind::Character, TblKind::Date, TblKind::Special}) {
        const QString name = CodeName(SubtypeList(kind), subtype);
        if (!name.isEmpty()) return name;
    }
    return {};
}

QString FieldKindText(quint8 kind)
{
    // 255 has to be caught before the range test, which would give it an empty text as it does 5.
    if (kind == 255) return QStringLiteral("????");
    return kind <= TblKind::Special ? CodeName(kFieldKindNames, kind) : QString();
}

QString FieldSubtypeText(quint8 subtype) { return SubtypeName(subtype); }

// The wording for 0 and 1 differs from kLookupTypeNames, so that list cannot stand in for the long
// one here.
QString LinkKindText(quint8 kind, bool shortText)
{
    static const TTblCodeName kShortLinkKinds[] = {
        {0, u"нет связи"},        {1, u"только подбор"},  {2, u"предупреждение"},
        {3, u"строгий контроль"}, {4, u"забор значения"}, {0, nullptr},
    };
    static const TTblCodeName kLongLinkKinds[] = {
        {0, u"нет связи"},
        {1, u"допустим выбор из справочника"},
        {2, u"контроль с возможностью игнорировать"},
        {3, u"строгий контроль"},
        {4, u"забор значения из справочника"},
        {0, nullptr},
    };
    return kind <= 4 ? CodeName(shortText ? kShortLinkKinds : kLongLinkKinds, kind) : QString();
}

QChar KindLetter(int kind)
{
    switch (kind) {
    case TblKind::Number: return u'N';
    case TblKind::Character: return u'C';
    case TblKind::Date: return u'D';
    case TblKind::Logical: return u'L';
    default: return u'*';
    }
}
