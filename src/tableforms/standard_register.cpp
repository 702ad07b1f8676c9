/*
 * Builds the register of common places from three constant tables and shares one kept copy of it.
 * The constructor makes the groups in table order, fills each with its places and finally calls
 * LoadStored on the list of base places. StandardRegister compares a stamp of that list and its
 * store file with the stamp kept beside the register, and builds anew when they differ or nothing
 * is kept. DropStandardRegister empties the same slot.
 */
#include "tableforms/standard_register.h"

#include "config/dat_path.h"
#include "tableforms/mesto.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// The groups of the program's own places, in the order they are made.
struct TGroupRow {
    const char16_t* code;
    const char16_t* caption;
};
constexpr TGroupRow kGroups[] = {
    {u"DOC", u"Основные реквизиты"}, {u"SUM", u"Суммы в рублях"}, {u"VAL", u"Валютные реквизиты"},
    {u"PROV", u"Проводка"},          {u"OSN", u"Документ основание"}, {u"PLAT", u"Плательщик"},
    {u"POL", u"Получатель"},         {u"COMM", u"Комментарии"},   {u"GRIDS", u"Таблицы"},
};

// The places of one group each: group, name, field, base, caption, table type, formula name.
struct TPlaceRow {
    const char16_t* group;
    const char16_t* name;
    const char16_t* field;
    const char16_t* base;
    const char16_t* caption;
    const char16_t* tableType;
    const char16_t* formula;
};
// A row is used when its group code equals a code in kGroups; with any other code it would never
// be added. VAL and PROV have no rows here or in kPartyPlaces, so these groups start without
// places.
constexpr TPlaceRow kPlaces[] = {
    {u"DOC", u"TYP_D", u"TYP_D", u"TYP_D", u"Тип документа", u"", u"ТИП"},
    {u"DOC", u"NOM_D", u"NOM_D", u"NOM_D", u"Номер документа", u"", u"НОМЕР"},
    {u"DOC", u"DATA_D", u"DATA_D", u"DATA_D", u"Дата документа", u"", u"ДАТА"},
    {u"SUM", u"SUM_D", u"SUM_D", u"SUM_D", u"Сумма без налога", u"", u"СУММА"},
    {u"SUM", u"SUM_DN", u"SUM_DN", u"SUM_DN", u"Сумма с налогом", u"", u"СУМ_С_НАЛ"},
    {u"SUM", u"SUM_NDS", u"SUM_NDS", u"SUM_NDS", u"Сумма налога", u"", u"СУМ_НАЛ"},
    {u"OSN", u"T_OSN", u"T_OSN", u"T_OSN", u"Тип основания", u"", u"ТИП"},
    {u"OSN", u"N_OSN", u"N_OSN", u"N_OSN", u"Номер основания", u"", u"НОМЕР"},
    {u"COMM", u"COMM1", u"COMM1", u"PLTEXT", u"Первая строка", u"", u"КОММЕНТ1"},
    {u"COMM", u"COMM2", u"COMM2", u"PLTEXT", u"Вторая строка", u"", u"КОММЕНТ2"},
    {u"COMM", u"COMM3", u"COMM3", u"PLTEXT", u"Третья строка", u"", u"КОММЕНТ3"},
    {u"GRIDS", u"TOV", u"TOV", u"GRID", u"Товарный раздел", u"REE", u""},
};

// The places the payer (PLAT) and the payee (POL) both have; a null caption is the code's own.
struct TPartyRow {
    const char16_t* name;
    const char16_t* platField;
    const char16_t* polField;
    const char16_t* base;
    const char16_t* caption;
    const char16_t* formula;
};
// One row yields two places with the same name, one per group, that differ in their field. INNP,
// for example, gives field INNP_PL under PLAT and INNP_POL under POL. The first row breaks the
// naming pattern: its payee field is plain COD1.
constexpr TPartyRow kPartyPlaces[] = {
    {u"COD1", u"COD1_PL", u"COD1", u"COD1", nullptr, u"КОД"},
    {u"INNP", u"INNP_PL", u"INNP_POL", u"PLTEXT", u"ИНН предприятия", u"ИНН"},
    {u"PYR3", u"PYR3_PL", u"PYR3_POL", u"PYR3", u"Наименование предприятия", u"НАИМЕНОВАНИЕ"},
    {u"RS1", u"RS1_PL", u"RS1_POL", u"RS1", u"Расчетный счет", u"Р_СЧ_ПЛАТ"},
    {u"RS2", u"RS2_PL", u"RS2_POL", u"PLTEXT", u"На счету/транзитный счет", u"ТР_СЧЕТ"},
    {u"BANK_FL", u"FBANK_PL", u"FBANK_POL", u"PLTEXT", u"Филиал банка", u"ФИЛИАЛ"},
    {u"RS3", u"RS3_PL", u"RS3_POL", u"PLTEXT", u"Корр. счет", u"КОРР_СЧ"},
    {u"BANKPL", u"BANK_PL", u"BANK_POL", u"PLTEXT", u"Банк", u"БАНК"},
    {u"CITYPL", u"CITY_PL", u"CITY_POL", u"PLTEXT", u"Банк в городе", u"ГОРОД"},
    {u"COD2", u"COD2_PL", u"COD2_POL", u"PLTEXT", u"БИК банка", u"МФО"},
    {u"MFO2", u"MFO2_PL", u"MFO2_POL", u"PLTEXT", u"БИК банка", u"МФО1"},
    {u"MFO3", u"MFO3_PL", u"MFO3_POL", u"PLTEXT", u"БИК банка", u"МФО2"},
    {u"FIO", u"FIO_PL", u"FIO_POL", u"PLTEXT", u"Ф.и.о. представителя", u"ФИО_ПРЕДСТ"},
    {u"DOLG", u"DOLG_PL", u"DOLG_POL", u"PLTEXT", u"Должность представителя", u"ДОЛЖН_ПРЕДСТ"},
    {u"ADRES", u"ADRES_PL", u"ADRES_POL", u"PLTEXT", u"Адрес предприятия", u"АДРЕС"},
    {u"INDEKS", u"NDX_PL", u"NDX_POL", u"PLTEXT", u"Почтовый индекс", u"ИНДЕКС"},
    {u"TELEF", u"TEL_PL", u"TEL_POL", u"PLTEXT", u"Телефон", u"ТЕЛЕФОН"},
    {u"FAKS", u"FAKS_PL", u"FAKS_POL", u"PLTEXT", u"Факс", u"ФАКС"},
    {u"OKPO", u"OKPO_PL", u"OKPO_POL", u"PLTEXT", u"ОКПО", u"ОКПО"},
    {u"OKONH", u"OKONH_PL", u"OKONH_POL", u"PLTEXT", u"ОКОНХ", u"ОКОНХ"},
    {u"COMMENT", u"CMNT_PL", u"CMNT_POL", u"PLTEXT", u"Комментарий", u"КОММЕНТ"},
};
constexpr const char16_t* kPayerCode = u"Код плательщика";
constexpr const char16_t* kPayeeCode = u"Код получателя";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

void AddPlace(TMasOb& array, const QString& group, const QString& name, const QString& field, const QString& base,
              const QString& caption, const QString& tableType, const QString& formula)
{
    // TMName takes the base first and the group fifth, so the arguments are deliberately not in
    // this function's own order. All of them are texts, and a swapped pair would still compile.
    array.AddMesto(new TMesto(TMName(base, name, field, caption, group, tableType, formula), 0, 0));
}

void AddGroupPlaces(TMasOb& array, const QString& group)
{
    for (const TPlaceRow& row : kPlaces)
        if (Text(row.group) == group)
            AddPlace(array, group, Text(row.name), Text(row.field), Text(row.base), Text(row.caption),
                     Text(row.tableType), Text(row.formula));
    // PLAT and POL get their places from the party table after any rows of kPlaces; every other
    // group is finished here.
    const bool payer = group == QStringLiteral("PLAT");
    if (!payer && group != QStringLiteral("POL")) return;
    for (const TPartyRow& row : kPartyPlaces)
        AddPlace(array, group, Text(row.name), Text(payer ? row.platField : row.polField), Text(row.base),
                 Text(row.caption ? row.caption : payer ? kPayerCode : kPayeeCode), QString(), Text(row.formula));
}

// What the kept register was built from.
struct TRegisterStamp {
    quint64 serial = 0;
    quint64 writes = 0;
    QString path;
    bool exists = false;
    // Stays -1 while the file is missing, which keeps an absent file apart from an empty one.
    qint64 size = -1;
    QDateTime modified;
    // The defaulted comparison covers every member, so a field added to the stamp takes part in
    // the check without further code.
    bool operator==(const TRegisterStamp&) const = default;
};

TRegisterStamp StampOf(TMBases& bases)
{
    TRegisterStamp stamp;
    stamp.serial = bases.Serial();
    stamp.writes = bases.Writes();
    stamp.path = ResolveDatPath(bases.StoreName());
    const QFileInfo file(stamp.path);
    stamp.exists = file.exists();
    // Size and time are read for an existing file. For a missing one they keep their defaults, so
    // two stamps of the same absent file are equal and the kept register stays in use.
    if (stamp.exists) {
        stamp.size = file.size();
        stamp.modified = file.lastModified();
    }
    return stamp;
}

struct TKeptRegister {
    TRegisterStamp stamp;
    std::shared_ptr<TMasObRee> ree;
};
TKeptRegister& Kept()
{
    // A function-local static is made on the first call, so the slot is ready even for a caller
    // that runs during static initialization.
    static TKeptRegister kept;
    return kept;
}

}  // namespace

TMasObRee::TMasObRee() : TMasObRee(GetMBases()) {}

TMasObRee::TMasObRee(TMBases& bases)
{
    for (const TGroupRow& row : kGroups) {
        AddGroup(new TMGroup(Text(row.code), Text(row.caption)));
        AddGroupPlaces(*this, Text(row.code));
    }
    // The stored places are read last, when all built-in groups and places are already in the
    // register.
    LoadStored(bases);
}

std::shared_ptr<TMasObRee> StandardRegister()
{
    TMBases& bases = GetMBases();
    TKeptRegister& kept = Kept();
    TRegisterStamp stamp = StampOf(bases);
    // The stamp alone is not enough: after DropStandardRegister the pointer is null and the
    // register has to be built whatever the stamp says.
    if (kept.ree && kept.stamp == stamp) return kept.ree;
    // Released before building, so that a constructor that throws leaves the slot empty and the
    // next call tries again. Callers still holding the old pointer keep their register alive
    // through their own share.
    kept.ree.reset();
    // If building raised the write count from 0 to 1, the stamp taken above would no longer match
    // on the next call and would cause a needless second build.
    kept.ree = std::make_shared<TMasObRee>(bases);
    // Reading the base places may have been the list's first use: stamp after building.
    kept.stamp = StampOf(bases);
    return kept.ree;
}

void DropStandardRegister()
{
    // This gives up the slot's own share; registers already handed out live on until their last
    // holder lets go.
    Kept().ree.reset();
    Kept().stamp = TRegisterStamp();
}
