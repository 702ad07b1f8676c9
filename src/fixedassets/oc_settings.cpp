/*
 * Declares the fixed assets module's settings in one constant table and serves them to the
 * configuration database and to callers. The TOCSettings constructor spreads the table over
 * numbered arrays of TDescript entries, turning each default into text on the way. Register hands
 * those arrays to the database, and CfgOCValue fills the first array from it once and then answers
 * from memory. The free functions at the end reach the installed TOCSettings object or the
 * database, and those that need a database do nothing while there is none.
 */
#include "fixedassets/oc_settings.h"

#include "common/seam.h"
#include "configdb/config_db.h"

#include <QDate>

namespace {

// One record of the module's table of settings; a null key closes a group.
struct TOCSettingRow {
    // Counts from 1, while the vectors count from 0. The constructor indexes with Array - 1 and
    // does not check it, so a new row must use a number from 1 to kArrays.
    int Array;
    const char16_t* Key;
    const char16_t* Caption;
    // One of the ck constants; it goes unchanged into the TDescript entry, while the default is
    // text whatever the type.
    int Type;
    const char16_t* Default;
    // Zero is a valid colour value, so rows without a colour need a negative number here; the
    // helpers below put -1.
    int Colour;              // >= 0: the default is this colour value
    // Only Year is tested, so a Month or Day without a positive Year has no effect.
    int Year, Month, Day;    // Year > 0: the default is this date
};

// Sets Colour to -1 and Year to 0, so that DefaultOf passes both of its special cases and takes
// the text.
constexpr TOCSettingRow Text(int array, const char16_t* key, const char16_t* caption, int type,
                             const char16_t* defaultText)
{
    return {array, key, caption, type, defaultText, -1, 0, 0, 0};
}
// The type is ckString because the number is kept as padded text. Default stays null, since
// DefaultOf looks at Colour first.
constexpr TOCSettingRow Colour(int array, const char16_t* key, const char16_t* caption, int colour)
{
    return {array, key, caption, ckString, nullptr, colour, 0, 0, 0};
}
// Colour must be -1 here: it is tested before the date, and a value of 0 or more would win over
// it.
constexpr TOCSettingRow Date(int array, const char16_t* key, const char16_t* caption, int y, int m, int d)
{
    return {array, key, caption, ckDate, nullptr, -1, y, m, d};
}
// Closes a group within an array. Array 1 has two such rows and therefore two groups; the rows
// that follow one open the next group of the same array.
constexpr TOCSettingRow End(int array) { return {array, nullptr, nullptr, ckString, nullptr, -1, 0, 0, 0}; }

// Arrays: 1 general settings, periods, colours (group 1) and the Form 11 codes and the register
// cache (group 2); 2 amortisation options; 3 handling of card, movement and component changes;
// 4 tax accounting; 5 the amortisation page of the settings form; 6 the Form 11 period.
// cfg_OCNalRound's default "2" is the one registered: no other record declares it again.
constexpr TOCSettingRow kSettings[] = {
    Text(1, u"cfg_OCinherit", u"Список наследуемых параметров", ckString, u""),
    Text(1, u"cfg_OCusd", u"Код конвертируемой валюты по справочнику", ckString, u"USD"),
    Text(1, u"cfg_OCInwAdd", u"Признак подбора инвентарного номера ОС при добавлении", ckBoolean, u"True"),
    Text(1, u"cfg_OCFillChar", u"Символ заполнения инвентарного номера ОС", ckString, u"0"),
    Text(1, u"cfg_OCaddtable", u"Список дополнительных таблиц", ckString, u"OC_ZDAN;OC_PS;OC_OTHER;OC_NAKT"),
    Text(1, u"cfg_OCperd", u"Расчетный период", ckString, u"200001"),
    Text(1, u"cfg_OCperClose", u"Последний закрытый период", ckString, u""),
    Text(1, u"cfg_OCsubtable", u"Список подчиненных таблиц", ckString, u"OC_COMP;OC_DRAG"),
    Text(1, u"cfg_OCBSColor", u"Цвет для выделения валютных сумм", ckString, u""),
    Text(1, u"cfg_OCBSOColor", u"Цвет для выделения рублевых сумм", ckString, u""),
    Colour(1, u"cfg_OCFCColor", u"Цвет для выделения законсервированных ОС", 8388608),
    Text(1, u"cfg_OCUsOut", u"Признак использования валютного учета", ckBoolean, u"False"),
    Colour(1, u"cfg_OCFSColor", u"Цвет для выделения списанных ОС", 8421376),
    Colour(1, u"cfg_OCFPColor", u"Цвет для выделения записей о переоценке", 255),
    Text(1, u"cfg_OCASvod", u"Условия формирования свода по таблице амортизации", ckString, u"+---"),
    End(1),
    Text(1, u"cfg_OCCdMv1F11", u"Коды оп/дв для выбытия от ст/бедcт, катастроф и т.д", ckString, u""),
    Text(1, u"cfg_OCCdMv2F11", u"Коды оп/дв для продажи ОС", ckString, u""),
    Text(1, u"cfg_OCCdMv3F11", u"Коды оп/дв для затрат на кап. рем.", ckString, u""),
    Text(1, u"cfg_OCCdMv4F11", u"Израсх-но на произв.нужды", ckString, u""),
    Text(1, u"cfg_OCCdMv5F11", u"Реализовано предприятиям", ckString, u""),
    Text(1, u"cfg_OCCh1F11", u"ОC, взятые в аренду, уч. на балансе арендатора", ckString, u""),
    Text(1, u"cfg_OCCh2F11", u"ОС, взятые в аренду, уч. арендатором на заб. счете", ckString, u""),
    Text(1, u"cfg_OCCh3F11", u"ОС, сданные в аренду,  уч. на балансе арендатора", ckString, u""),
    Text(1, u"cfg_OCCh4F11", u"ОС, сданные в аренду, уч. арендатором на заб. счете", ckString, u""),
    Text(1, u"cfg_OCCh5F11", u"Остаток в сырье ...", ckString, u""),
    Text(1, u"cfg_OCCh6F11", u"Остаток в оборудовании ...", ckString, u""),
    Text(1, u"cfg_OC_NOM", u"Кэшировать инвентарный справочник", ckInteger, u"0"),
    End(1),
    Text(2, u"cfg_OCTMesStart", u"Начисление амортизации с месяца ввода", ckBoolean, u"False"),
    Text(2, u"cfg_OCTMesSpis", u"Начисление амортизации за месяц списания", ckBoolean, u"False"),
    Text(2, u"cfg_OCTKapRem", u"Расчет амортизации на кап. ремонт", ckBoolean, u"False"),
    Text(2, u"cfg_OCTRoundAm", u"Округление при расчетах амортизации", ckInteger, u"0"),
    Text(2, u"cfg_OCTRoundAv", u"Округление при расчетах валютной амортизации", ckInteger, u"0"),
    Text(2, u"cfg_OCTRoundNal", u"Округление при расчетах налогов", ckInteger, u"0"),
    Text(2, u"cfg_OCTNewOtdel", u"Списание амортизации на новый отдел", ckInteger, u"0"),
    Text(2, u"cfg_OCTIznos", u"Что делать при достижении полного износа", ckInteger, u"0"),
    Text(2, u"cfg_OCTPred", u"Использовать данные из таблицы движения", ckBoolean, u"True"),
    Text(2, u"cfg_OCTAmByCh", u"Производить расчет в разрезе по счетам затрат", ckBoolean, u"True"),
    Text(2, u"cfg_OCSpRound", u"Способ округления: 0-мат, 1- бол/ст, 2 - мен/ст", ckInteger, u"0"),
    Text(2, u"cfg_OCNPervMin", u"Стоимость объекта для целей налогообложения", ckReal, u"10000.00"),
    Text(2, u"cfg_OCSrocPIMin", u"Минимальный срок полезного использования", ckInteger, u"12"),
    Text(2, u"cfg_OCNPSS", u"Предельное отн.ост. и перв.стоим. для перехода к лин.методу", ckInteger, u"20"),
    End(2),
    Text(3, u"cfg_OCIMove", u"Что делать при внесении изменений в карточку", ckInteger, u"1"),
    Text(3, u"cfg_OCIMove1", u"Как воспринимать изменения в карточке", ckInteger, u"2"),
    Text(3, u"cfg_OCIMoveC", u"Как производить перерасчет таблицы движения", ckInteger, u"2"),
    Text(3, u"cfg_OCIMoveC1", u"Что делать при внесении изменений в таблицу движения", ckInteger, u"1"),
    Text(3, u"cfg_OCIComplect", u"Что делать при внесении изменений в таблицу комплектующих", ckInteger, u"1"),
    Text(3, u"cfg_OCIClosed", u"Как реагировать на дату операции, входящую в закрытый период", ckInteger, u"0"),
    Text(3, u"cfg_OCAmFirst", u"За какое число месяца ( первое или последнее ) считать амортизацию в оборотной ведомости", ckInteger, u"0"),
    End(3),
    Date(4, u"cfg_OC_I_N", u"Дата начала налогового периода", 2002, 1, 1),
    Date(4, u"cfg_OC_I_K", u"Дата окончания налогового периода", 2002, 6, 30),
    Text(4, u"cfg_OCNMoveRm", u"Код операции движения при ремонте ОС", ckString, u""),
    Text(4, u"cfg_OCNMoveRl", u"Код операции движения при реализации ОС", ckString, u""),
    Text(4, u"cfg_OCNPrRash", u"Процент предельной нормы расходов на ремонт ОС", ckInteger, u"10"),
    Text(4, u"cfg_OCNPervMin", u"Стоимость объекта для целей налогообложения", ckReal, u"10000.00"),
    Text(4, u"cfg_OCSrocPIMin", u"Минимальный срок полезного использования", ckInteger, u"12"),
    Text(4, u"cfg_OCNPSS", u"Предельное отн.ост. и перв.стоим. для перехода к лин.методу", ckInteger, u"20"),
    Text(4, u"cfg_OCSprFP", u"Справка операций будущих периодов", ckInteger, u""),
    Text(4, u"cfg_OCNalRound", u"Округление для налоговой амортизации", ckInteger, u"2"),
    End(4),
    Text(5, u"cfg_OCAMORT", u"По состоянию на какое число периода начисляется амортизация", ckString, u"1"),
    Text(5, u"cfg_OCBexp", u"С какого месяца начисляется амортизация для БУ", ckString, u"1"),
    Text(5, u"cfg_OCBsps", u"Когда закончить начисление амортизации для БУ", ckString, u"2"),
    Text(5, u"cfg_OCBRound", u"Округление для БУ", ckInteger, u"0"),
    Text(5, u"cfg_OCNexp", u"С какого месяца начисляется амортизация для НУ", ckString, u"1"),
    Text(5, u"cfg_OCNsps", u"Когда закончить начисление амортизации для НУ", ckString, u"2"),
    Text(5, u"cfg_OCNRound", u"Округление для НУ", ckInteger, u"0"),
    Text(5, u"cfg_OCNConst", u"Минимальная стоимость объекта для НУ", ckReal, u"10000.00"),
    Text(5, u"cfg_OCNspi", u"Минимальный СПИ для НУ", ckInteger, u"12"),
    Text(5, u"cfg_OCNbzpr", u"Предельное отн.ост. и перв.стоим. для перехода к лин.методу", ckInteger, u"20"),
    Text(5, u"cfg_OCVyes", u"Начисляется ли амортизация для валютного учета (ВУ)", ckString, u"2"),
    Text(5, u"cfg_OCVexp", u"С какого месяца начисляется амортизация для ВУ", ckString, u"1"),
    Text(5, u"cfg_OCVsps", u"Когда закончить начисление амортизации для ВУ", ckString, u"2"),
    Text(5, u"cfg_OCVRound", u"Округление для ВУ", ckInteger, u"0"),
    End(5),
    Date(6, u"cfg_OC_BEGF11", u"Дата начала отчетного периода", 2005, 1, 1),
    Date(6, u"cfg_OC_ENDF11", u"Дата окончания отчетного периода", 2005, 12, 31),
    End(6),
};

// Picks the form of the default in a fixed order: colour, date, then plain text. Colour 255
// becomes seven spaces and "255", and 8388608 gets three spaces before its seven digits. The date
// 2002, 6, 30 becomes "30.06.2002".
QString DefaultOf(const TOCSettingRow& row)
{
    // Colours right-aligned in ten characters, as the colour dialog writes them.
    if (row.Colour >= 0) return QStringLiteral("%1").arg(row.Colour, 10);
    // Written dd.mm.yyyy whatever the short date format: the database turns it into yyyymmdd
    // by character positions.
    if (row.Year > 0) return QDate(row.Year, row.Month, row.Day).toString(QStringLiteral("dd.MM.yyyy"));
    // Reached only by rows made with Text, because the constructor leaves End rows out before
    // calling this function. A null default gives an empty string.
    return row.Default ? QString::fromUtf16(row.Default) : QString();
}

}  // namespace

// Appends in table order, so the order of rows in kSettings is the order of entries within each
// array. A key may stand in two arrays, as cfg_OCNPervMin does in 2 and 4; it then has two
// separate entries, each with its own value.
TOCSettings::TOCSettings()
{
    for (const TOCSettingRow& row : kSettings) {
        std::vector<TDescript>& array = arrays_[size_t(row.Array - 1)];
        // The separator is stored as an unnamed entry instead of being dropped, so group ends
        // survive in the arrays and count towards their size. The continue keeps the null key and
        // caption away from the conversions below.
        if (!row.Key) {
            array.emplace_back(QString(), QString(), ckString, false, QString(), false);
            continue;
        }
        array.emplace_back(QString::fromUtf16(row.Key), QString::fromUtf16(row.Caption), row.Type, false,
                           DefaultOf(row), false);
    }
}

// Empties the arrays from last to first and asks for their storage back. Pointers obtained from
// Array or Find must not be used after this.
TOCSettings::~TOCSettings()
{
    for (int i = kArrays - 1; i >= 0; --i) {
        arrays_[size_t(i)].clear();
        arrays_[size_t(i)].shrink_to_fit();
    }
}

// Takes the number counted from 1. For 0 the subtraction wraps to a huge index, which at() refuses
// with std::out_of_range. The pointer leads into the vector's own storage, so adding entries later
// could leave it dangling.
TDescript* TOCSettings::Array(int number) { return arrays_.at(size_t(number - 1)).data(); }
// Includes the separators: array 6 has two dates and one End row, which makes 3. It belongs with
// the pointer from Array, and the two must be asked for the same number.
int TOCSettings::Count(int number) const { return int(arrays_.at(size_t(number - 1)).size()); }

// Searches one array from its start and returns the first entry whose name equals the key exactly,
// case included. The caller must know the array, since the others are not tried. The entry still
// belongs to this object.
TDescript* TOCSettings::Find(int number, const QString& key)
{
    for (TDescript& d : arrays_.at(size_t(number - 1)))
        if (d.Name == key) return &d;
    return nullptr;
}

// Passes every array in ascending number, separators included. The database receives pointers to
// the entries themselves, with their count.
void TOCSettings::Register(TConfigDB& db)
{
    for (int n = 1; n <= kArrays; ++n) db.RegisterDescripts(Array(n), Count(n));
}

// Looks in array 1 only, so a key of another array, such as cfg_OCTRoundAm from array 2, gives an
// empty string. The first call reads the whole array and later ones use the entries in memory,
// without asking the database again.
QString TOCSettings::CfgOCValue(const QString& key)
{
    // The read is tried once per object, and the flag is set before it starts. The configuration
    // database therefore has to exist before the first call if stored values are to be read here.
    if (!firstArrayRead_) {
        firstArrayRead_ = true;
        if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(Array(1), Count(1));
    }
    const TDescript* d = Find(1, key);
    // An unknown key and a setting with an empty value both come back as an empty string; use Find
    // to tell them apart.
    return d ? d->Value.AsString() : QString();
}

namespace {
// Holds the settings object in use behind a seam, so that another can be put in its place. Both
// objects are built on the first call and not at program start, which avoids depending on the
// initialisation order of other files.
TSeam<TOCSettings>& InstalledSettings()
{
    static TOCSettings program;
    // Must come after the program's own object, to which it is bound; local statics are destroyed
    // in reverse order, so the seam also goes first.
    static TSeam<TOCSettings> seam(program);
    return seam;
}
}  // namespace

TOCSettings& GetOCSettings() { return InstalledSettings().Get(); }
// The one way to replace the object that GetOCSettings, and through it RegisterOCSettings and
// CfgOCValue, work with. Entries and the first-read flag belong to each object, so a replacement
// makes its own first read.
TOCSettings* SetOCSettings(TOCSettings* settings) { return InstalledSettings().Set(settings); }

// Does nothing when there is no configuration database, so it has to be called once one is in
// place.
void RegisterOCSettings()
{
    if (TConfigDB* db = GetConfigDB()) GetOCSettings().Register(*db);
}

// Works on the caller's entries and does not touch the TOCSettings object. Only the address of the
// first entry is passed on, with no count, unlike ReadDescripts. Without a database the entries
// stay as they were.
void ReadCfgDescripts(TDescript* first)
{
    if (TConfigDB* db = GetConfigDB()) db->ReadCfgDescripts(first);
}

// Shortcut to the method of the installed object, with the same limit to array 1 and the same
// single read.
QString CfgOCValue(const QString& key) { return GetOCSettings().CfgOCValue(key); }
