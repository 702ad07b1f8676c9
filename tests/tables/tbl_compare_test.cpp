/*
 * Checks the comparison of two table descriptions, from the code texts and editor captions it
 * prints to the storing of an imported description. The protocol tests build a left and a right
 * TTblInfo with Describe, change some properties, and match the lines that BuildTblCompareProtocol
 * yields, often cut down by Body or FieldLines. The import tests need a real store, so TblImport
 * saves a description into the fixture's TBLMAN.DAT and works on it through a TTblMan. There a
 * description from a second file is compared through a scripted window and then accepted in place
 * of the current one. Expected lines are exact, blank lines included, so a change of wording or
 * order in the protocol fails here.
 */
#include "common/compare_protocol.h"
#include "platform/base/exception.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_compare.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_man.h"
#include "tables_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Lets the case tables below hold plain char16_t literals and turn them into QString only at the
// comparison.
QString S(const char16_t* text) { return QString::fromUtf16(text); }

// The protocols here are built with the shipped captions, not with invented ones, so the expected
// Russian lines depend on the shipped texts too.
const TTblEditCaptions& Captions() { return TTblEditCaptions::Shipped(); }

// The tests reach into the result by position: field 0 is ID (kind 0, length 10), field 1 is NAME
// (kind 1, length 40), index 0 is the primary one. A field put before these would shift what
// GetItem(0) and GetItem(1) mean throughout the file. The alias also becomes the physical name and
// the start of the index name, so "T" gives the index "T_ID".
void Describe(TTblInfo& info, const QString& alias)
{
    info.Alias = alias;
    info.Caption = QStringLiteral("Картотека");
    info.Database = QStringLiteral("MAIN");
    info.PhysicalName = alias;
    AddField(info, QStringLiteral("ID"), 0, 10, 0, QStringLiteral("Код"));
    AddField(info, QStringLiteral("NAME"), 1, 40, 0, QStringLiteral("Наименование"));
    TTblIndex* index = info.Indexes.Add();
    index->Name = alias + QStringLiteral("_ID");
    index->Caption = QStringLiteral("По коду");
    index->Key = QStringLiteral("ID");
    index->Primary = true;
}

// The protocol without its three header lines.
QStringList Body(const TTblInfo& left, const TTblInfo& right)
{
    // The two file names appear only in the header lines that are cut off here, so fixed ones will
    // do. The first line left is the blank one before section 1.
    TCompareProtocol protocol;
    BuildTblCompareProtocol(left, right, QStringLiteral("TBLMAN.DAT"), QStringLiteral("OTHER.DAT"), Captions(), protocol);
    return protocol.Lines().mid(3);
}

// The lines of section 2 between its title and section 3.
QStringList FieldLines(const TTblInfo& left, const TTblInfo& right)
{
    const QStringList body = Body(left, right);
    // The title is matched whole. When the fields are equal it carries a suffix, indexOf gives -1
    // and from becomes 0, which the return below takes as "no such section".
    const qsizetype from = body.indexOf(QStringLiteral("2. Поля таблицы")) + 1;
    qsizetype to = from;
    while (to < body.size() && !body[to].startsWith(u"3. ")) ++to;
    // The length is one short of the distance, to drop the blank line before section 3. With one
    // changed field the title is at 3, so from is 4; section 3 is at 8, and mid(4, 3) gives a
    // blank line, the field heading and the changed property. Callers therefore find the first
    // property at index 2. The placeholder makes an unexpected match readable in the failure
    // output.
    return from <= 0 ? QStringList{QStringLiteral("<no section 2 difference>")} : body.mid(from, to - from - 1);
}

// Pins the texts for known codes and the answer for codes outside the lists, which is an empty
// string and not an error.
TEST(TblCodeTexts, KindsSubtypesAndLinks)
{
    // 255 has a text of its own, while 5, just past the named kinds, reads empty.
    const struct {
        int kind;
        const char16_t* text;
    } kinds[] = {{0, u"Числовой"}, {1, u"Символьный"}, {2, u"Дата"}, {3, u"Логический"},
                 {4, u"Специальный"}, {255, u"????"}, {5, u""}};
    for (const auto& c : kinds) EXPECT_EQ(FieldKindText(quint8(c.kind)), S(c.text)) << c.kind;
    // The text for 66 holds a no-break space, written as an escape because it looks like an
    // ordinary blank, which would not compare equal.
    const struct {
        int subtype;
        const char16_t* text;
    } subtypes[] = {{0, u"По умолчанию"}, {17, u"АвтоинкрементID"}, {35, u"Переменной длины UNICODE"},
                    {66, u"Короткая\u00A0дата"}, {136, u"GUID"}, {97, u""}, {200, u""}};
    for (const auto& c : subtypes) EXPECT_EQ(FieldSubtypeText(quint8(c.subtype)), S(c.text)) << c.subtype;
    // The second argument of LinkKindText picks the short or the long wording. Codes 0 and 3 read
    // the same in both, so the other rows are the ones that show a mix-up of the two.
    const struct {
        int kind;
        const char16_t* shortText;
        const char16_t* longText;
    } links[] = {{0, u"нет связи", u"нет связи"},
                 {1, u"только подбор", u"допустим выбор из справочника"},
                 {2, u"предупреждение", u"контроль с возможностью игнорировать"},
                 {3, u"строгий контроль", u"строгий контроль"},
                 {4, u"забор значения", u"забор значения из справочника"},
                 {5, u"", u""},
                 {255, u"", u""}};
    for (const auto& c : links) {
        EXPECT_EQ(LinkKindText(quint8(c.kind), true), S(c.shortText)) << c.kind;
        EXPECT_EQ(LinkKindText(quint8(c.kind), false), S(c.longText)) << c.kind;
    }
}

// Covers the captions file from both ends: a few known entries of the shipped one, and small texts
// parsed in place to fix the format and its error messages.
TEST(TblEditCaptions, ShippedFileAndDamagedLines)
{
    EXPECT_EQ(Captions().Caption(QStringLiteral("TblSheet")), u"Общие сведения");
    // The blanks around the caption belong to it and must survive parsing. In the protocol the
    // same words stand without them.
    EXPECT_EQ(Captions().Caption(QStringLiteral("FldValListGrBox")), u" Список допустимых значений ");
    // One label name can have several texts, chosen by the second argument: 1 and 5 give different
    // ones here.
    EXPECT_EQ(Captions().Caption(QStringLiteral("FldLookupFieldLabel"), 1), u"Элемент массива общих мест:");
    EXPECT_EQ(Captions().Caption(QStringLiteral("FldLookupFieldLabel"), 5), u"Поле связи в справочнике:");
    const struct {
        const char16_t* text;
        const char16_t* message;
    } damaged[] = {
        {u"# c\nA\tодин\nB без табуляции\n", u"Файл подписей редактора описаний таблиц F.TSV поврежден: строка 3"},
        {u"A\tодин\n\tбез имени\n", u"Файл подписей редактора описаний таблиц F.TSV поврежден: строка 2"},
        {u"A\tодин\r\nA\tдва\r\n", u"Файл подписей редактора описаний таблиц F.TSV поврежден: строка 2"},
    };
    for (const auto& c : damaged) {
        try {
            ParseTblEditCaptions(S(c.text), QStringLiteral("F.TSV"));
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), S(c.message));
        }
    }
    // Only the line end is taken off the caption: the carriage return goes, the blanks on both
    // sides stay.
    const TTblEditCaptions own(ParseTblEditCaptions(QStringLiteral("A\t один \r\n"), QStringLiteral("F.TSV")));
    EXPECT_EQ(own.Caption(QStringLiteral("A")), u" один ");
    try {
        own.Caption(QStringLiteral("B"));
        ADD_FAILURE() << "a missing caption passed";
    } catch (const Exception& e) {
        // The message names the shipped file even though these captions were parsed under the name
        // F.TSV. The name given to the parser shows up in the parse errors above, not here.
        EXPECT_EQ(e.Message(), u"В файле подписей редактора описаний таблиц TBLEDIT_CAPTIONS.TSV нет подписи B");
    }
}

// The one test that checks the whole protocol, header lines included; the others look at parts of
// it. It also holds the form for equal descriptions, where each section shrinks to a title with a
// suffix.
TEST(TblCompare, TheExampleProtocolLineByLine)
{
    TTblInfo left, right;
    Describe(left, QStringLiteral("OC_NOM"));
    Describe(right, QStringLiteral("OC_NOM"));
    // The single difference: NAME is 40 long on the left and 60 on the right, which must give one
    // field entry and leave sections 1 and 3 with their "no differences" suffix.
    right.Fields.GetItem(1)->Length = 60;
    TCompareProtocol protocol;
    BuildTblCompareProtocol(left, right, QStringLiteral("/inst/TBLMAN.DAT"), QStringLiteral("/new/TBLMAN.DAT"), Captions(),
                            protocol);
    EXPECT_EQ(protocol.Lines(), (QStringList{
                                    QStringLiteral("Сравнение описаний таблицы OC_NOM: \"Картотека\""),
                                    QStringLiteral("в файлах\t<--  /inst/TBLMAN.DAT"),
                                    QStringLiteral("       и\t-->  /new/TBLMAN.DAT"),
                                    QString(),
                                    QStringLiteral("1. Общие сведения - различий не выявлено"),
                                    QString(),
                                    QStringLiteral("2. Поля таблицы"),
                                    QString(),
                                    QStringLiteral("Поле с псевдонимом NAME (Наименование):"),
                                    QStringLiteral("Длина: 40 <---> 60"),
                                    QString(),
                                    QStringLiteral("3. Индексы - различий не выявлено"),
                                }));
    EXPECT_TRUE(protocol.HasDifferences());

    // Two equal descriptions, and two without fields or indexes: every title with its suffix.
    TTblInfo empty1, empty2;
    empty1.Alias = empty2.Alias = QStringLiteral("EMPTY");
    using Pair = std::pair<const TTblInfo*, const TTblInfo*>;
    // The first pair is one object on both sides. The second has no fields and no indexes, to show
    // that empty lists still print their section titles.
    for (const Pair& pair : {Pair{&left, &left}, Pair{&empty1, &empty2}}) {
        TCompareProtocol same;
        BuildTblCompareProtocol(*pair.first, *pair.second, QStringLiteral("A"), QStringLiteral("a"), Captions(), same);
        EXPECT_FALSE(same.HasDifferences());
        EXPECT_EQ(same.Lines().mid(3), (QStringList{QString(), QStringLiteral("1. Общие сведения - различий не выявлено"),
                                                    QString(), QStringLiteral("2. Поля таблицы - различий не выявлено"),
                                                    QString(), QStringLiteral("3. Индексы - различий не выявлено")}));
    }
}

// Changes nearly every table property at once, so the test fixes the order of the lines as well as
// their texts. Yes/no properties read "да" or "нет" whatever type holds them: Flags, set to 3 on
// one side, gives such a line.
TEST(TblCompare, TableProperties)
{
    TTblInfo left, right;
    Describe(left, QStringLiteral("OC_NOM"));
    Describe(right, QStringLiteral("OC_NOM"));
    right.Caption = QStringLiteral("Картотека ОС");
    right.TableType = QStringLiteral("SPR");
    right.Database = QStringLiteral("MAIN ");  // end blanks are no difference
    right.Flags = 3;
    right.AutoCreate = false;
    right.Prefilled = true;
    right.VersionFrom = QStringLiteral("10.5");
    // Blank and empty texts are told apart for versions: two blanks read "<пробел>", while an
    // empty VersionFrom on the left reads "<нет>". An empty table type, in contrast, is printed as
    // nothing at all.
    right.VersionTo = QStringLiteral("  ");
    left.VersionTo = QStringLiteral("11");
    // A long text is not put on one line with an arrow. It gives a label line, the left text, a
    // dashed line and the right text. Its inner line break stays inside a single list item, which
    // matters for the count of 16 below.
    right.History = QStringLiteral("первая\nвторая");
    const QStringList body = Body(left, right);
    // Sixteen items reach from the first blank line to the blank one after the title of section 2.
    // That title has its suffix, which proves that table properties do not leak into the field
    // section.
    EXPECT_EQ(body.mid(0, 16), (QStringList{
                                   QString(),
                                   QStringLiteral("1. Общие сведения"),
                                   QStringLiteral("Полное название таблицы: Картотека <---> Картотека ОС"),
                                   QStringLiteral("Тип таблицы:  <---> SPR"),
                                   QStringLiteral("Использовать SQL скрипт: нет <---> да"),
                                   QStringLiteral("Создавать таблицу в автоматическом режиме: да <---> нет"),
                                   QStringLiteral("Поставляется предварительно заполненной: нет <---> да"),
                                   QStringLiteral("Таблица используется, начиная с версии: <нет> <---> 10.5"),
                                   QStringLiteral("Таблица более не нужна начиная с версии: 11 <---> <пробел>"),
                                   QStringLiteral("Краткая характеристика и история изменений: "),
                                   QStringLiteral("<нет>"),
                                   QStringLiteral("---------------------------"),
                                   QStringLiteral("первая\nвторая"),
                                   QString(),
                                   QStringLiteral("2. Поля таблицы - различий не выявлено"),
                                   QString(),
                               }));
}

// Fixes how items are paired before they are compared. Fields pair by alias, ignoring case, or
// else by field name; indexes pair by exact name only. An item without a partner is reported as
// absent on the other side, and those only on the right come after the left ones.
TEST(TblCompare, FieldAndIndexMatching)
{
    TTblInfo left, right;
    Describe(left, QStringLiteral("OC_NOM"));
    Describe(right, QStringLiteral("OC_NOM"));
    // Case does not hinder the pairing, yet the alias itself is compared exactly, so the pair
    // still gives a line "ID <---> id".
    right.Fields.GetItem(0)->Alias = QStringLiteral("id");           // same field, alias in other case
    right.Fields.GetItem(1)->Alias = QStringLiteral("TITLE");        // alias changed, name kept
    TTblField* gone = AddField(left, QStringLiteral("OLD"), 1, 5, 0, QStringLiteral("Старое"));
    TTblField* fresh = AddField(right, QStringLiteral("NEW"), 1, 5, 0, QStringLiteral("Новое"));
    // AddField makes alias and field name alike. Giving these two different field names as well
    // keeps them from pairing either way, so each must appear as a field of one side only.
    gone->FieldName = QStringLiteral("F_OLD");
    fresh->FieldName = QStringLiteral("F_NEW");
    right.Indexes.GetItem(0)->Name = QStringLiteral("oc_nom_id");   // names match exactly only
    EXPECT_EQ(FieldLines(left, right), (QStringList{
                                           QString(),
                                           QStringLiteral("Поле с псевдонимом ID (Код):"),
                                           QStringLiteral("Псевдоним поля: ID <---> id"),
                                           QString(),
                                           QStringLiteral("Поле с псевдонимом NAME (Наименование):"),
                                           QStringLiteral("Псевдоним поля: NAME <---> TITLE"),
                                           QString(),
                                           QStringLiteral("Поле с псевдонимом OLD (Старое):"),
                                           QStringLiteral("Псевдоним поля: OLD <---> отсутствует"),
                                           QString(),
                                           QStringLiteral("Поле с псевдонимом NEW (Новое):"),
                                           QStringLiteral("Псевдоним поля: отсутствует <---> NEW"),
                                       }));
    const QStringList body = Body(left, right);
    // Section 3 is the last one, so the rest of the body is taken without an end. The pair
    // differing only in case gives two entries, one absent on the right and one on the left.
    EXPECT_EQ(body.mid(body.indexOf(QStringLiteral("3. Индексы"))),
              (QStringList{QStringLiteral("3. Индексы"), QString(), QStringLiteral("Индекс OC_NOM_ID (По коду):"),
                           QStringLiteral("Имя индекса в базе данных: OC_NOM_ID <---> отсутствует"), QString(),
                           QStringLiteral("Индекс oc_nom_id (По коду):"),
                           QStringLiteral("Имя индекса в базе данных: отсутствует <---> oc_nom_id")}));
}

// Follows the left default value from its stored form to the shown one. Values between tabs and
// angle brackets are special markers with their own words; other values are shown as they are,
// leading blank included.
TEST(TblCompare, DefaultValueTexts)
{
    const struct {
        bool hasDefault;
        const char16_t* value;
        int subtype;
        const char16_t* shown;
    } cases[] = {
        {true, u"  ", 0, u"<пробел>"},
        {true, u"", 0, u"<пусто>"},
        {false, u"1", 0, u"<нет>"},
        {true, u"\t<дата>\t", 136, u"RGUID"},
        {true, u"\t<дата>\t", 0, u"дата"},
        {true, u"\t<пользователь>\t", 0, u"автор"},
        {true, u" 5", 0, u" 5"},
    };
    for (const auto& c : cases) {
        TTblInfo left, right;
        Describe(left, QStringLiteral("T"));
        Describe(right, QStringLiteral("T"));
        TTblField* l = left.Fields.GetItem(1);
        TTblField* r = right.Fields.GetItem(1);
        // Both sides get the same subtype, so that no subtype line comes in front and the default
        // value stays the first property.
        l->SubType = r->SubType = quint8(c.subtype);
        l->HasDefault = c.hasDefault;
        l->DefaultValue = S(c.value);
        r->HasDefault = true;
        r->DefaultValue = QStringLiteral("X");
        const QStringList lines = FieldLines(left, right);
        // Stops before lines[2] is read past the end: when no difference is found, FieldLines
        // returns just its one placeholder.
        ASSERT_GE(lines.size(), 3) << QString::fromUtf16(c.value).toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("Значение по умолчанию: ") + S(c.shown) + QStringLiteral(" <---> X"));
    }
}

// Shows where end blanks count and where they do not, and which properties are compared even while
// the check they belong to is off. Each property changed here either has its line below or is
// meant to have none.
TEST(TblCompare, EndBlanksChecksAndLinks)
{
    TTblInfo left, right;
    Describe(left, QStringLiteral("T"));
    Describe(right, QStringLiteral("T"));
    TTblField* l = left.Fields.GetItem(1);
    TTblField* r = right.Fields.GetItem(1);
    // The blanks make no difference line, but the heading prints the left caption untouched, so
    // they reappear inside its parentheses.
    l->Caption += QStringLiteral("  ");  // no line
    l->HasValueList = r->HasValueList = true;
    l->ValueList = QStringLiteral("А\nБ");
    r->ValueList = QStringLiteral("А\nБ ");  // a list counts to its last blank
    l->HasDefault = r->HasDefault = true;
    l->DefaultValue = QStringLiteral("А");
    // Unlike the caption, a default value is compared to its last blank: "А" and "А " give a line.
    r->DefaultValue = QStringLiteral("А ");
    r->DefaultOnChange = true;
    l->UniqueControl = 0;
    r->UniqueControl = 7;
    // Both checks clear, yet what is kept of them is compared.
    l->CheckExpr = QStringLiteral("NAME<>''");
    r->CheckMessage = QStringLiteral("Пусто");
    // The field protocol uses the long wording of the link kinds, as the expected line for 1 and 3
    // shows.
    l->LookupType = 1;
    r->LookupType = 3;
    l->LookupForm = QStringLiteral("SPR_A");
    r->LookupForm = QStringLiteral("SPR_B");
    r->GroupNumber = 2;
    r->ValidateFilter = true;
    l->NotMatchMessage = QStringLiteral(" нет ");
    r->NotMatchMessage = QStringLiteral("нет");  // trimmed alike: no line
    EXPECT_EQ(FieldLines(left, right), (QStringList{
                                           QString(),
                                           QStringLiteral("Поле с псевдонимом NAME (Наименование  ):"),
                                           QStringLiteral("Список допустимых значений: "),
                                           QStringLiteral("А\nБ"),
                                           QStringLiteral("---------------------------"),
                                           QStringLiteral("А\nБ "),
                                           QStringLiteral("Значение по умолчанию: А <---> А "),
                                           QStringLiteral("Значение по умолчанию заполнять при любом изменении: нет <---> да"),
                                           QStringLiteral("Контроль уникальности: не задан <---> ???"),
                                           QStringLiteral("Контроль на истинность выражения: NAME<>'' <---> <нет>"),
                                           QStringLiteral("Контроль на истинность выражения/Текст сообщения в случае ошибки: "),
                                           QStringLiteral("<нет>"),
                                           QStringLiteral("---------------------------"),
                                           QStringLiteral("Пусто"),
                                           QStringLiteral("Тип связи со справочником: допустим выбор из справочника <---> строгий контроль"),
                                           QStringLiteral("Табличная форма справочника: SPR_A <---> SPR_B"),
                                           QStringLiteral("Номер группы полей: 0 <---> 2"),
                                           QStringLiteral("Учитывать фильтр при проверке по справочнику: нет <---> да"),
                                       }));
}

// What is compared for a lookup depends on its source, and what is compared for a check depends on
// whether both sides have it on. The second half goes on with the same two objects, so values set
// earlier still differ and must stay out of the result.
TEST(TblCompare, LookupSourcesAndRanges)
{
    TTblInfo left, right;
    Describe(left, QStringLiteral("T"));
    Describe(right, QStringLiteral("T"));
    TTblField* l = left.Fields.GetItem(0);
    TTblField* r = right.Fields.GetItem(0);
    l->LookupType = r->LookupType = 2;
    // With source 2 on both sides the lookup members are printed under query labels: the form as a
    // query alias, RestrictExpr as parameters and FilterExpr as macro parameters. Empty values
    // there are printed as nothing, while an empty range limit reads "<нет>".
    l->LookupSource = r->LookupSource = 2;
    l->LookupForm = QStringLiteral("Q1");
    r->LookupForm = QStringLiteral("Q2");
    l->RestrictExpr = QStringLiteral("P=1");
    l->FilterExpr = QStringLiteral("M=2");
    l->CaptionExpr = QStringLiteral("not compared for a query");
    // The limits and the message of the range are compared because the check is on for both sides.
    l->RangeCheck = r->RangeCheck = true;
    r->RangeFrom = QStringLiteral("1");
    r->RangeMessage = QStringLiteral("вне");
    EXPECT_EQ(FieldLines(left, right), (QStringList{
                                           QString(),
                                           QStringLiteral("Поле с псевдонимом ID (Код):"),
                                           QStringLiteral("Контроль на попадание в диапазон - от: <нет> <---> 1"),
                                           QStringLiteral("Контроль на попадание в диапазон - Текст сообщения в случае ошибки: "),
                                           QStringLiteral("<нет>"),
                                           QStringLiteral("---------------------------"),
                                           QStringLiteral("вне"),
                                           QStringLiteral("Псевдоним запросной формы: Q1 <---> Q2"),
                                           QStringLiteral("Параметры: P=1 <---> "),
                                           QStringLiteral("Макропараметры: M=2 <---> "),
                                       }));
    // Sources that differ give their line alone; an unknown one reads empty.
    r->LookupSource = 1;
    // Once the check is on for one side only, a single yes/no line is left, and the differing
    // RangeFrom and RangeMessage are no longer listed.
    r->RangeCheck = false;
    // With the same uniqueness check on both sides, its message is compared.
    l->UniqueControl = r->UniqueControl = 1;
    r->UniqueMessage = QStringLiteral("Повтор");
    // Skips the blank line and the field heading, which the first half has already checked.
    EXPECT_EQ(FieldLines(left, right).mid(2), (QStringList{
                                                  QStringLiteral("Контроль уникальности - Текст сообщения в случае ошибки: "),
                                                  QStringLiteral("<нет>"),
                                                  QStringLiteral("---------------------------"),
                                                  QStringLiteral("Повтор"),
                                                  QStringLiteral("Контроль на попадание в диапазон: да <---> нет"),
                                                  QStringLiteral("Источник выбора: запросная форма <---> реестр документов"),
                                              }));
    r->LookupSource = 9;
    EXPECT_EQ(FieldLines(left, right).last(), u"Источник выбора: запросная форма <---> ");
}

// The table's index creation mode is split into two yes/no lines at the head of section 3, before
// the entries of single indexes. The second part then compares the properties of one index.
TEST(TblCompare, IndexCreationModesAndIndexItems)
{
    // The expected lines show how the modes read: 2 means on creation only, 3 on opening only, and
    // 1 both, since 1 against 3 differs in creation alone. The last two rows hold modes that
    // differ as numbers but read alike, and so give no line.
    const struct {
        int left, right;
        QStringList lines;
    } cases[] = {
        {2, 3,
         {QStringLiteral("Создавать индексы при открытии таблицы: нет <---> да"),
          QStringLiteral("Создавать индексы при создании таблицы: да <---> нет")}},
        {1, 3, {QStringLiteral("Создавать индексы при создании таблицы: да <---> нет")}},
        {0, 4, {}},
        {-1, 0, {}},
    };
    for (const auto& c : cases) {
        TTblInfo left, right;
        Describe(left, QStringLiteral("T"));
        Describe(right, QStringLiteral("T"));
        left.IndexCreateMode = c.left;
        right.IndexCreateMode = c.right;
        const QStringList body = Body(left, right);
        // The title to look for depends on the case, since it has the suffix just when nothing
        // differs. After it the mode lines follow at once, without the blank line that opens an
        // index entry.
        const qsizetype at = body.indexOf(c.lines.isEmpty() ? QStringLiteral("3. Индексы - различий не выявлено")
                                                            : QStringLiteral("3. Индексы"));
        ASSERT_GE(at, 0) << c.left << " " << c.right;
        EXPECT_EQ(body.mid(at + 1), c.lines) << c.left << " " << c.right;
    }
    TTblInfo left, right;
    Describe(left, QStringLiteral("T"));
    Describe(right, QStringLiteral("T"));
    TTblIndex* r = right.Indexes.GetItem(0);
    TTblIndex* l = left.Indexes.GetItem(0);
    // Unique is set on both sides so that the message for a broken uniqueness is the only line
    // about it.
    l->Unique = r->Unique = true;
    r->UniqueMessage = QStringLiteral("Код повторяется");
    r->Key = QStringLiteral("ID;NAME");
    r->CaseInsensitive = true;
    r->NoOpenWithoutIndex = true;
    r->IndexFile = QStringLiteral("not compared");
    const QStringList body = Body(left, right);
    EXPECT_EQ(body.mid(body.indexOf(QStringLiteral("3. Индексы")) + 1),
              (QStringList{QString(), QStringLiteral("Индекс T_ID (По коду):"),
                           QStringLiteral("Список полей, задающих ключ: ID <---> ID;NAME"),
                           QStringLiteral("Сообщение при нарушении уникальности:  <---> Код повторяется"),
                           QStringLiteral("Нечувствительность к регистру: нет <---> да"),
                           QStringLiteral("Не открывать таблицу при отсутствии индекса и запрете на его создание при "
                                          "открытии таблицы: нет <---> да")}));
}

// Adds a stored OC_NOM table to the fixture, so that an import has something to replace. The
// manager is a member and is thus constructed before SetUp creates the store; it must not need the
// file until a test uses it.
class TblImport : public TablesTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates TBLMAN.DAT and sets the start directory by which OpenStore
        // finds it.
        TablesTest::SetUp();
        OpenStore store;
        TTblInfo info;
        Describe(info, QStringLiteral("OC_NOM"));
        info.SaveToConfig(*store, -1, false);
    }
    // The whole file is read, so that a change anywhere in it shows, not only in the table under
    // test. A file that cannot be opened gives an empty array.
    QByteArray StoreBytes() const
    {
        QFile f(dir.File("TBLMAN.DAT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The second file of descriptions: the same table, its name field longer and a
    // description of its own.
    QString OtherFile()
    {
        // The new file goes through the same steps as the fixture's store: create it, close it,
        // reopen it as a TConfigBase and set the sign. It is closed again before the path is
        // returned, so the caller opens a finished file.
        const QString other = dir.File(QStringLiteral("OTHER.DAT"));
        TConfigBaseFile file;
        EXPECT_TRUE(file.CreateFile(other, 32));
        file.Close();
        TConfigBase store;
        EXPECT_TRUE(store.Open(other, false, QString()));
        store.SetSign(2, QStringLiteral("TB"));
        TTblInfo info;
        Describe(info, QStringLiteral("OC_NOM"));
        info.Caption = QStringLiteral("Картотека ОС");
        info.Fields.GetItem(1)->Length = 80;
        info.SaveToConfig(store, -1, false);
        store.Close();
        return other;
    }
    TTblMan man;
};

// Every attempt here must end in an exception with its exact message and leave the store and the
// change log as they were.
TEST_F(TblImport, BadNamesAndOrdinaryUsersStoreNothing)
{
    UserKindScope user(ukAdministrator);
    const QByteArray before = StoreBytes();
    // Each row spoils one place where a name is kept. A key is checked field by field, so "ID;NA
    // ME" is refused for "NA ME" alone. In the last row the aliases "ID" and "id" count as a
    // repeat, and the message quotes the later spelling.
    const struct {
        std::function<void(TTblInfo&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](TTblInfo& i) { i.Fields.GetItem(1)->FieldName = QStringLiteral("NAME; DROP TABLE X"); },
         u"Недопустимое имя 'NAME; DROP TABLE X' в описании таблицы OC_NOM"},
        {[](TTblInfo& i) { i.PhysicalName = QStringLiteral("OC\"NOM"); }, u"Недопустимое имя 'OC\"NOM' в описании таблицы OC_NOM"},
        {[](TTblInfo& i) { i.Indexes.GetItem(0)->Name = QStringLiteral("1X"); }, u"Недопустимое имя '1X' в описании таблицы OC_NOM"},
        {[](TTblInfo& i) { i.Indexes.GetItem(0)->Key = QStringLiteral("ID;NA ME"); },
         u"Недопустимое имя 'NA ME' в описании таблицы OC_NOM"},
        {[](TTblInfo& i) { i.Fields.GetItem(1)->Alias = QStringLiteral("id"); },
         u"Псевдоним поля 'id' повторяется в описании таблицы OC_NOM"},
    };
    for (const auto& c : cases) {
        TTblInfo compared;
        Describe(compared, QStringLiteral("OC_NOM"));
        // The caption differs from the stored one, so a description that slipped through would
        // also change the bytes compared at the end.
        compared.Caption = QStringLiteral("Новая");
        c.spoil(compared);
        try {
            AcceptComparedTblInfo(man, compared, QStringLiteral("OC_NOM"));
            ADD_FAILURE() << "stored";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), S(c.message));
        }
    }
    // This description has nothing wrong with it, so the user kind is the only ground left for
    // refusing it.
    TTblInfo good;
    Describe(good, QStringLiteral("OTHER"));
    user.kind = ukOrdinary;
    try {
        AcceptComparedTblInfo(man, good, QStringLiteral("OC_NOM"));
        ADD_FAILURE() << "an ordinary user imported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Команда доступна только администратору");
    }
    // Checked once after all the attempts, which is enough because none of them may write
    // anything.
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_TRUE(services.log.isEmpty());
}

// Runs the import from end to end: read both descriptions, show the protocol, take the answer,
// store the right description over the left one and read it back.
TEST_F(TblImport, TheComparedDescriptionReplacesTheCurrentOne)
{
    UserKindScope user(ukAdministrator);
    // The other side as the table list reads it: a manager of its own on the second file.
    TTblMan second;
    // The store name must be set before the list is loaded, or the second manager would not read
    // the other file.
    second.SetStoreName(OtherFile());
    second.LoadList();
    TTblInfo left, right;
    man.ReadTblInfo(QStringLiteral("OC_NOM"), left);
    second.ReadTblInfo(QStringLiteral("OC_NOM"), right);

    std::vector<TCompareShowArgs> shown;
    std::vector<int> answers{CompareRunMode::WentOn, CompareRunMode::Import};
    // Stands in for the protocol window: it keeps what it was given and hands out the prepared
    // answers in turn. The list needs one answer for each showing, because front() on an empty
    // vector is undefined.
    const TCompareProtocolWindow old = SetCompareProtocolWindow([&](const TCompareShowArgs& args) {
        shown.push_back(args);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    int mode = CompareRunMode::Stopped;
    CompareTblDescriptions(left, right, man.StoreName(), second.StoreName(), mode);
    EXPECT_EQ(mode, CompareRunMode::WentOn);
    // Reset to a value that neither answer uses, so that the check afterwards proves the call
    // itself set the mode.
    mode = CompareRunMode::Stopped;
    CompareTblDescriptions(left, right, man.StoreName(), second.StoreName(), mode);
    // The replacement refers to local variables of this test, so the old window must be back
    // before they go out of scope.
    SetCompareProtocolWindow(old);
    EXPECT_EQ(mode, CompareRunMode::Import);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Flags, 2);
    EXPECT_EQ(shown[1].FileName, u"tblcomp.txt");
    EXPECT_EQ(shown[1].Lines.value(2), QStringLiteral("       и\t-->  ") + second.StoreName());
    EXPECT_TRUE(shown[1].Lines.contains(QStringLiteral("Длина: 40 <---> 80")));

    // Under the current alias, whatever the other one's, and in the current one's spelling.
    right.Alias = QStringLiteral("ELSEWHERE");
    // The last argument decides which table is replaced. Neither the alias "ELSEWHERE" in the
    // description nor the lower case given here reaches the store: the alias read back is
    // "OC_NOM".
    AcceptComparedTblInfo(man, right, QStringLiteral("oc_nom"));
    TTblInfo stored;
    man.ReadTblInfo(QStringLiteral("OC_NOM"), stored);
    EXPECT_EQ(stored.Alias, u"OC_NOM");
    EXPECT_EQ(stored.Caption, u"Картотека ОС");
    EXPECT_EQ(stored.Fields.GetItem(1)->Length, 80);
    // One item means that the table was replaced and not added beside the old one. The manager's
    // own list also shows the new caption, without the test loading it again.
    EXPECT_EQ(man.GetItems().Count(), 1);
    EXPECT_EQ(man.FindItem(QStringLiteral("OC_NOM"))->Info.Caption, u"Картотека ОС");
}

}  // namespace
