// The comparison of two table-form descriptions: the sections and their lines, the keyed
// pairing of the collections with their position and absent-item lines, the value texts, and
// what the import question lists.

#include "common/compare_protocol.h"
#include "tableforms/tf_compare.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_edit_captions.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Builds pairs of table-form descriptions, runs the comparison on them and checks the exact
// protocol text. Most cases start from two equal descriptions made by Describe, change one or
// both, and compare a single numbered section cut out of the protocol by Section. Protocol joins
// the two halves: it feeds both descriptions to BuildTfCompareProtocol under fixed file names and
// returns the lines. The remaining tests check the complete protocol with the window hook, odd
// input, the texts of coded values and the import question. Expected strings are literal, so
// blanks and doubled punctuation in them count.
QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Gives the common starting point: four columns A, B, C, D at positions 0 to 3. Applied to both
// sides it yields equal descriptions, so a difference in the protocol comes from the case's own
// change. The title, aliases and column names reappear in expected texts, so changing them here
// breaks those.
void Describe(TTfInfo& info)
{
    info.TfAlias = QStringLiteral("TF_OC");
    info.Title = QStringLiteral("Картотека");
    info.TblAlias = QStringLiteral("OC_NOM");
    for (const char* alias : {"A", "B", "C", "D"}) {
        TTfColumn* c = info.Columns.Add();
        // Kind 0 is a table field, which the protocol writes as "поле таблицы (A)" with the field
        // alias in brackets. Kind 1, used further down, is a calculated column.
        c->Kind = 0;
        c->FieldAlias = QLatin1String(alias);
        c->ColName = QLatin1String(alias);
        c->Width = 10;
    }
}

TTfColumn* Column(TTfInfo& info, const QString& alias)
{
    return info.FindColumn(alias);
}

// Count() is read again on each pass, so the loop still ends inside the collection after a
// deletion has shortened it. An alias that is not there leaves the columns as they were.
void RemoveColumn(TTfInfo& info, const QString& alias)
{
    for (int i = 0; i < info.Columns.Count(); ++i)
        if (info.Columns.GetItem(i)->FieldAlias == alias) info.Columns.Delete(i);
}

// Puts a new column at position `at` by rebuilding the tail, using just Add, Extract and Append.
// With B, C, D and at = 1, a new A gives B, A, C, D. `at` may be from 0 up to the current number
// of columns; the latter leaves the new column last.
void InsertColumn(TTfInfo& info, int at, const QString& alias)
{
    TTfColumn* c = info.Columns.Add();
    c->FieldAlias = alias;
    c->ColName = alias;
    c->Width = 10;
    // The new column must leave the collection before the tail is collected. Otherwise it would
    // land in the tail and be appended after the columns it should precede.
    auto moved = info.Columns.Extract(info.Columns.Count() - 1);
    // Extracting at the same index again and again takes the tail from front to back, so the
    // columns keep their order when they are appended. The unique_ptr elements own the columns
    // while they are outside the collection.
    std::vector<std::unique_ptr<TTfColumn>> rest;
    while (info.Columns.Count() > at) rest.push_back(info.Columns.Extract(at));
    info.Columns.Append(std::move(moved));
    for (auto& r : rest) info.Columns.Append(std::move(r));
}

// Replaces the totals with one entry per name, in the given order. "YY" gets the expression
// SUM(YY), while "-" and "#Итого" keep an empty one, which the protocol shows as <нет>.
void Totals(TTfInfo& info, std::initializer_list<const char*> names)
{
    info.Totals.Clear();
    for (const char* name : names) {
        TTotal* t = info.Totals.Add();
        t->Name = QString::fromUtf8(name);
        // A name of one character is a separator, "#..." a header, any other a total.
        if (t->Name.size() >= 2 && !t->Name.startsWith(u'#')) t->Expr = QStringLiteral("SUM(") + t->Name + u')';
    }
}

// The first description is the left side of every "<--->" line and belongs to TFMAN.DAT; the
// second is the right side and belongs to OTHER.DAT. Tests that check the heading rely on these
// two names.
QStringList Protocol(const TTfInfo& left, const TTfInfo& right)
{
    TCompareProtocol protocol;
    BuildTfCompareProtocol(left, right, QStringLiteral("TFMAN.DAT"), QStringLiteral("OTHER.DAT"),
                           TTblEditCaptions::Shipped(), protocol);
    return protocol.Lines();
}

// The title of section n and its entries up to the empty entry before the next section.
QStringList Section(const QStringList& lines, int n)
{
    // The prefix alone could also match an entry inside another section, so the search below also
    // requires an empty entry just before the title. The heading lines at the top have no such
    // number.
    const QString prefix = QString::number(n) + QStringLiteral(". ");
    qsizetype from = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix) && i > 0 && lines[i - 1].isEmpty()) {
            from = i;
            break;
        }
    // A missing section comes back as a marker that no case expects, so the comparison fails with
    // a readable value instead of an index running out of range.
    if (from < 0) return {QStringLiteral("<no section>")};
    // An empty entry alone does not end a section, because empty entries also separate the items
    // within it. The end is the empty entry directly followed by the title of section n + 1.
    qsizetype to = from + 1;
    while (to < lines.size() &&
           !(lines[to].isEmpty() && to + 1 < lines.size() && lines[to + 1].startsWith(QString::number(n + 1) + u'.')))
        ++to;
    // No ninth title follows, so the loop above has run to the end of the list and the last entry
    // has to be dropped here.
    if (n == 8) to = lines.size() - 1;  // the closing empty entry
    return lines.mid(from, to - from);
}

struct TCase {
    const char* name;
    int section;
    // Receives two equal descriptions and makes them differ. It may change both sides, for
    // instance to add the same item to each with one property unlike.
    std::function<void(TTfInfo& left, TTfInfo& right)> change;
    QStringList expected;  // the section's title and entries
};

TEST(TfCompare, SectionsLineByLine)
{
    // Needed for the column title, where an empty left value is written as nothing and not as
    // <нет>. The line therefore has two blanks before the arrow.
    const QString sep = QStringLiteral(" <---> ");
    // "C" of the hidden-column label is the Latin letter the designer's caption begins with.
    const QString hidden = QStringLiteral("C") + S(u"крыть в режиме редактирования таблицы: ");
    const TCase cases[] = {
        {"blanks around the trimmed texts", 1,
         [](TTfInfo& l, TTfInfo& r) {
             // The title, table alias, calendar date field and VerBeg are compared without their
             // outer blanks. With no difference left, the section shrinks to its title with the
             // "no differences" ending.
             r.Title = QStringLiteral("  Картотека ");
             r.TblAlias = QStringLiteral("OC_NOM ");
             l.Calendar.DateField = QStringLiteral("DT");
             r.Calendar.DateField = QStringLiteral(" DT ");
             l.VerBeg = QStringLiteral("10.1");
             r.VerBeg = QStringLiteral("10.1  ");
         },
         {S(u"1. Общие сведения - различий не выявлено")}},
        {"blanks in exact texts and a blank-only value", 1,
         [](TTfInfo& l, TTfInfo& r) {
             // Key fields and the screen form are compared exactly, and their blanks are kept in
             // the output: "ID " on the right differs from "ID", and " SF" from "SF".
             l.Restrict.KeyField[0] = QStringLiteral("ID");
             r.Restrict.KeyField[0] = QStringLiteral("ID ");
             l.ScrForm = QStringLiteral("SF");
             r.ScrForm = QStringLiteral(" SF");
             // A value of blanks only is told apart from an empty one: two blanks print as a
             // single <пробел>, the empty left side as <нет>.
             r.HelpID = QStringLiteral("  ");
         },
         {S(u"1. Общие сведения"), S(u"Ключевое поле 0: ID <---> ID "), S(u"Экранная форма: SF <--->  SF"),
          S(u"Идентификатор справки: <нет> <---> <пробел>")}},
        {"key fields and values counted from 0", 1,
         [](TTfInfo& l, TTfInfo& r) {
             l.Restrict.KeyField[0] = QStringLiteral("GR");
             l.Restrict.KeyVal[1] = QStringLiteral("5");
             r.Restrict.KeyVal[1] = QStringLiteral("6");
             r.Restrict.CheckPrefix = true;
             // The description text is written as a block, not on one line: label, left text, a
             // rule of 27 dashes, right text. The empty left text still appears in it as <нет>.
             r.Opis = QStringLiteral("новая");
         },
         {S(u"1. Общие сведения"), S(u"Ключевое поле 0: GR <---> <нет>"), S(u"Значение ключа 1: 5 <---> 6"),
          S(u"Проверка по префиксу: нет <---> да"), S(u"Краткая характеристика и история изменений: "), S(u"<нет>"),
          QString(27, u'-'), S(u"новая")}},
        {"different tree modes give the mode line only", 7,
         [](TTfInfo& l, TTfInfo& r) {
             // Modes 0 and 1 differ, and the section stops at that line. The group title and start
             // group also differ here but must not be listed.
             r.TreeMode = 1;
             r.AllGroupsTitle = QStringLiteral("Все");
             l.StartGroup = 3;
         },
         {S(u"7. Дерево групп"), S(u"Режим дерева: нет дерева <---> содержит группы в себе")}},
        {"an unknown tree mode", 7, [](TTfInfo&, TTfInfo& r) { r.TreeMode = 7; },
         {S(u"7. Дерево групп"), S(u"Режим дерева: нет дерева <---> ???")}},
        {"equal modes 0 compare nothing else", 7, [](TTfInfo& l, TTfInfo&) { l.AllGroupsTitle = QStringLiteral("Все"); },
         {S(u"7. Дерево групп - различий не выявлено")}},
        {"packed start groups 5 and -6", 7,
         [](TTfInfo& l, TTfInfo& r) {
             l.TreeMode = r.TreeMode = 1;
             // StartGroup holds a group number and a sort order together. A value of 0 or more is
             // the group sorted by name; a negative one is the group -value - 1 sorted by code. So
             // 5 and -6 both mean group 5, and only the sort order differs.
             l.StartGroup = 5;
             r.StartGroup = -6;
         },
         {S(u"7. Дерево групп"), S(u"Тип сортировки: По имени <---> По коду")}},
        {"packed start groups 5 and -3", 7,
         [](TTfInfo& l, TTfInfo& r) {
             l.TreeMode = r.TreeMode = 2;
             l.StartGroup = 5;
             // Unpacks to group -(-3) - 1 = 2 sorted by code, so this time both the number line
             // and the sort line appear.
             r.StartGroup = -3;
             // The protocol prints the opposite of this flag, as a ban on editing: true on the
             // right reads "нет", and the left side reads "да".
             r.GroupsEditable = true;
             // One value drives two lines here: 3 reads as "сквозной отбор" and also as an
             // adjustable filter.
             r.GroupFilterFlags = 3;
         },
         {S(u"7. Дерево групп"), S(u"Номер группы: 5 <---> 2"), S(u"Тип сортировки: По имени <---> По коду"),
          S(u"Запрет редактирования групп: да <---> нет"), S(u"Режим фильтрации: строгий отбор <---> сквозной отбор"),
          S(u"Режим фильтрации /Отбор настраивается: нет <---> да")}},
        {"an alias event against a two-line text", 8,
         [](TTfInfo& l, TTfInfo& r) {
             // An alias on one side and program text on the other cannot share a line, so the
             // event becomes a block and the alias is marked "псевдоним". The two-line text stays
             // one protocol entry with the line break inside.
             l.EventProcs[0] = QStringLiteral("BP_SHOW");
             r.EventProcs[0] = QStringLiteral("A := 1;\nB := 2;");
             // When both sides are aliases, one line is enough. The outer blanks of the left alias
             // are gone from it.
             l.EventProcs[2] = QStringLiteral(" BP_NEW ");
             r.EventProcs[2] = QStringLiteral("BP_NEW2");
             // Blanks alone count as no procedure, so this event adds nothing to the section,
             // unlike the blank-only help identifier in section 1.
             r.EventProcs[8] = QStringLiteral("   ");
         },
         {S(u"8. Реакция на события"), QString(), S(u"Показ табличной формы: "), S(u"псевдоним BP_SHOW"),
          QString(27, u'-'), S(u"A := 1;\nB := 2;"), QString(), S(u"Перед сохранением новой записи: "),
          S(u"Псевдоним: BP_NEW <---> BP_NEW2")}},
        {"the Latin C label", 2, [](TTfInfo&, TTfInfo& r) { Column(r, QStringLiteral("B"))->Hidden = true; },
         {S(u"2. Колонки"), QString(), S(u"Колонка \"B\":"), hidden + S(u"нет <---> да")}},
        {"a column added on the right and one removed on the left", 2,
         [](TTfInfo&, TTfInfo& r) {
             // The right side becomes X, A, C, D. A moves from index 0 to 1, yet no position line
             // is expected for it, as the shift comes only from the added and removed columns. The
             // label of a right-only item also has extra blanks, " Тип поля :".
             RemoveColumn(r, QStringLiteral("B"));
             InsertColumn(r, 0, QStringLiteral("X"));
         },
         {S(u"2. Колонки"), QString(), S(u"Колонка \"X\":"), S(u" Тип поля : отсутствует <---> поле таблицы (X)"),
          QString(), S(u"Колонка \"B\":"), S(u"Тип поля: поле таблицы (B) <---> отсутствует")}},
        {"a middle column missing on the right", 2, [](TTfInfo&, TTfInfo& r) { RemoveColumn(r, QStringLiteral("B")); },
         {S(u"2. Колонки"), QString(), S(u"Колонка \"B\":"), S(u"Тип поля: поле таблицы (B) <---> отсутствует")}},
        {"two columns swapped", 2,
         [](TTfInfo&, TTfInfo& r) {
             // The right side becomes B, A, C, D. Here the order of the paired columns themselves
             // has changed, so A and B each get a position line, counted from 0.
             RemoveColumn(r, QStringLiteral("A"));
             InsertColumn(r, 1, QStringLiteral("A"));
             Column(r, QStringLiteral("A"))->ColTitle = QStringLiteral("Код");
         },
         {S(u"2. Колонки"), QString(), S(u"Колонка \"A\":"), S(u"Порядковый номер: 0 <---> 1"),
          S(u"Заголовок колонки: ") + sep + S(u"Код"), QString(), S(u"Колонка \"B\":"),
          S(u"Порядковый номер: 1 <---> 0")}},
        {"fixed columns and a calculated column renamed", 2,
         [](TTfInfo& l, TTfInfo& r) {
             // The fixed-column count belongs to the whole section and comes before the columns.
             // Two empty entries, not one, follow it.
             r.FixedCols = 2;
             for (TTfInfo* info : {&l, &r}) {
                 TTfColumn* c = info->Columns.Add();
                 c->Kind = 1;
                 // These columns have no field alias and are paired by name, so a new name reads
                 // as one column added and another removed, even with the same formula.
                 c->ColName = info == &l ? QStringLiteral("Сумма") : QStringLiteral("Итог");
                 c->Formula = QStringLiteral("A+B");
             }
         },
         {S(u"2. Колонки"), S(u"Фикс. колонки: 0 <---> 2"), QString(), QString(), S(u"Колонка \"Итог\":"),
          S(u" Тип поля : отсутствует <---> вычисляемое поле"), QString(), S(u"Колонка \"Сумма\":"),
          S(u"Тип поля: вычисляемое поле <---> отсутствует")}},
        {"link sources differ", 2,
         [](TTfInfo& l, TTfInfo& r) {
             for (TTfInfo* info : {&l, &r}) {
                 TTfColumn* c = Column(*info, QStringLiteral("C"));
                 c->LinkType = 1;
                 // LinkTf differs too but is not listed: once the sources are unlike, only the
                 // source line is written. Source 0 is a table form and 2 a query form.
                 c->LinkTf = info == &l ? QStringLiteral("TF1") : QStringLiteral("TF2");
             }
             Column(r, QStringLiteral("C"))->LinkSource = 2;
         },
         {S(u"2. Колонки"), QString(), S(u"Колонка \"C\":"),
          S(u"Источник выбора: табличная форма <---> запросная форма")}},
        {"link details by source", 2,
         [](TTfInfo& l, TTfInfo& r) {
             for (TTfInfo* info : {&l, &r}) {
                 TTfColumn* c = Column(*info, QStringLiteral("C"));
                 c->LinkType = 1;
                 c->LinkSource = 1;
                 // With source 1 the differing LinkTf is left out, while LinkField is listed as an
                 // element of the common-places array.
                 c->LinkTf = info == &l ? QStringLiteral("TF1") : QStringLiteral("TF2");
                 c->LinkField = info == &l ? QStringLiteral("EL1") : QStringLiteral("EL2");
                 // The label of this expression depends on the source: here it is the partner code
                 // expression, while the import question below, with the default source, calls it
                 // a filter expression.
                 c->FilterExpr = info == &l ? QString() : QStringLiteral("KOD='1'");
             }
         },
         {S(u"2. Колонки"), QString(), S(u"Колонка \"C\":"), S(u"Элемент массива общих мест: EL1 <---> EL2"),
          S(u"Выражение для кода партнера: <нет> <---> KOD='1'")}},
        {"a sort order only on the right", 3,
         [](TTfInfo& l, TTfInfo& r) {
             for (TTfInfo* info : {&l, &r}) {
                 TOrder* o = info->Orders.Add();
                 o->IndexName = QStringLiteral("OC_ID");
                 o->OrderTitle = QStringLiteral("По коду");
             }
             // The added order stands second on the right but is expected first in the protocol:
             // right-only orders come before the differences of paired ones. The double colon in
             // its label is part of the expected text.
             TOrder* o = r.Orders.Add();
             o->IndexName = QStringLiteral("OC_NAME");
             o->OrderTitle = QStringLiteral("По имени");
             l.Orders.GetItem(0)->PrefixSearch = true;
         },
         {S(u"3. Сортировки"), QString(), S(u"Сортировка \"По имени\":"),
          S(u"Индекс, задающий сортировку:: отсутствует <---> OC_NAME"), QString(), S(u"Сортировка \"По коду\":"),
          S(u"Подстрочный поиск: да <---> нет")}},
        {"a condition's link field", 4,
         [](TTfInfo& l, TTfInfo& r) {
             // Both sides get the same condition with a lookup, differing only in the link field.
             // Name and field list are equal and must not show up.
             for (TTfInfo* info : {&l, &r}) {
                 TCondItem& c = info->Conds.Add();
                 c.Name = QStringLiteral("Группа");
                 c.FieldNames = QStringLiteral("GR");
                 c.HasLookup = true;
                 c.LookupForm = QStringLiteral("TF_GR");
                 c.LookupField = info == &l ? QStringLiteral("KOD") : QStringLiteral("CODE");
             }
             // This condition exists on the left only, so it is shown by its field list against
             // "отсутствует".
             TCondItem& c = l.Conds.Add();
             c.Name = QStringLiteral("Имя");
             c.FieldNames = QStringLiteral("NAME");
         },
         {S(u"4. Фильтр/поиск"), QString(), S(u"Критерий поиска \"Группа\":"),
          S(u"Поле связи в справочнике: KOD <---> CODE"), QString(), S(u"Критерий поиска \"Имя\":"),
          S(u"Список полей: NAME <---> отсутствует")}},
        {"a missing total", 5,
         [](TTfInfo& l, TTfInfo& r) {
             // Without YY, ZZ moves from index 2 to 1 on the right. It is still paired by its
             // name, and no line is written about the move.
             Totals(l, {"XX", "YY", "ZZ"});
             Totals(r, {"XX", "ZZ"});
         },
         {S(u"5. Итоги"), QString(), S(u"Описание итога \"YY\":"),
          S(u"Вычисляемое выражение : SUM(YY) <---> отсутствует")}},
        {"a moved separator", 5,
         [](TTfInfo& l, TTfInfo& r) {
             // Separators have no distinguishing name and go by position. Moving one from index 1
             // to 3 gives two entries: the left one missing on the right, then the right one
             // missing on the left. YY and ZZ shift by one without a line.
             Totals(l, {"XX", "-", "YY", "ZZ", "WW"});
             Totals(r, {"XX", "YY", "ZZ", "-", "WW"});
         },
         {S(u"5. Итоги"), QString(), S(u"Разделитель с порядковым номером 1"),
          S(u"Вычисляемое выражение : <нет> <---> отсутствует"), QString(), S(u"Разделитель с порядковым номером 3"),
          S(u"Вычисляемое выражение :  отсутствует <---> <нет>")}},
        {"a header renamed and a total's template", 5,
         [](TTfInfo& l, TTfInfo& r) {
             // Unlike orders and buttons, totals list right-only items last: the left header comes
             // first, then the paired total XX, then the right header.
             Totals(l, {"#Итого", "XX"});
             Totals(r, {"#Всего", "XX"});
             r.Totals.GetItem(1)->Format = QStringLiteral("0.00");
         },
         {S(u"5. Итоги"), QString(), S(u"Описание заголовка \"#Итого\":"),
          S(u"Вычисляемое выражение : <нет> <---> отсутствует"), QString(), S(u"Описание итога \"XX\":"),
          S(u"Шаблоны для вывода итога/Основной: <нет> <---> 0.00"), QString(),
          S(u"Описание заголовка \"#Всего\":"), S(u"Вычисляемое выражение :  отсутствует <---> <нет>")}},
        {"a button action block", 6,
         [](TTfInfo& l, TTfInfo& r) {
             for (TTfInfo* info : {&l, &r}) {
                 TTfToolItem* b = info->ToolBar.Add();
                 b->ButtonID = QStringLiteral("B1");
                 b->Hint = QStringLiteral("Пересчет");
                 // An action with a procedure name against program text is written as a block,
                 // like an event, but the name is introduced by "процедура".
                 b->Action = info == &l ? QStringLiteral("BP_CALC") : QStringLiteral("X := 1;\nY := 2;");
             }
         },
         {S(u"6. Инструменты"), QString(), S(u"Кнопка \"Пересчет\":"), S(u"Действие: "), S(u"процедура BP_CALC"),
          QString(27, u'-'), S(u"X := 1;\nY := 2;")}},
        {"hot keys with the local-menu flag clear", 6,
         [](TTfInfo& l, TTfInfo& r) {
             for (TTfInfo* info : {&l, &r}) {
                 TTfToolItem* b = info->ToolBar.Add();
                 b->ButtonID = QStringLiteral("B1");
                 // InMenu keeps its default here, so the differing hot keys are not compared and
                 // the section reports no difference.
                 b->HotKey = info == &l ? 0x4078 : 0x202D;
             }
         },
         {S(u"6. Инструменты - различий не выявлено")}},
        {"hot keys with the local-menu flag set", 6,
         [](TTfInfo& l, TTfInfo& r) {
             for (TTfInfo* info : {&l, &r}) {
                 TTfToolItem* b = info->ToolBar.Add();
                 b->ButtonID = QStringLiteral("B1");
                 b->Hint = QStringLiteral("Печать");
                 b->InMenu = true;
                 // With InMenu set, the same two keys as in the case before become a line: 0x4078
                 // is Ctrl (0x4000) with F9 (0x78), 0x202D is Shift (0x2000) with Ins (0x2D).
                 b->HotKey = info == &l ? 0x4078 : 0x202D;
             }
             // The button found only on the right is expected before the paired one, although it
             // was added after it.
             TTfToolItem* b = r.ToolBar.Add();
             b->ButtonID = QStringLiteral("B2");
             b->Hint = QStringLiteral("Новая");
         },
         {S(u"6. Инструменты"), QString(), S(u"Кнопка \"Новая\":"), S(u"Идентификатор: отсутствует <---> B2"),
          QString(), S(u"Кнопка \"Печать\":"), S(u"Горячая клавиша: Ctrl+F9 <---> Shift+Ins")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh descriptions for each case keep one change from leaking into the next.
        TTfInfo left, right;
        Describe(left);
        Describe(right);
        c.change(left, right);
        const QStringList lines = Protocol(left, right);
        // Compares the complete section, so an extra line fails as surely as a missing one. On
        // failure the complete protocol is printed, which also shows a line that landed in another
        // section.
        EXPECT_EQ(Section(lines, c.section), c.expected) << lines.join(u'\n').toStdString();
    }
}

TEST(TfCompare, EqualDescriptionsShowEightSectionsWithoutDifference)
{
    TTfInfo left, right;
    Describe(left);
    Describe(right);
    right.TfAlias = QStringLiteral("TF_OC");
    const QStringList lines = Protocol(left, right);
    // Equal form aliases give a short heading that names the form once. Each section title follows
    // an empty entry and one more closes the protocol; Section depends on both.
    const QStringList expected{
        S(u"Сравнение описаний табличной формы TF_OC: \"Картотека\""),
        S(u"в файлах\t<--  TFMAN.DAT"),
        S(u"       и\t-->  OTHER.DAT"),
        QString(), S(u"1. Общие сведения - различий не выявлено"),
        QString(), S(u"2. Колонки - различий не выявлено"),
        QString(), S(u"3. Сортировки - различий не выявлено"),
        QString(), S(u"4. Фильтр/поиск - различий не выявлено"),
        QString(), S(u"5. Итоги - различий не выявлено"),
        QString(), S(u"6. Инструменты - различий не выявлено"),
        QString(), S(u"7. Дерево групп - различий не выявлено"),
        QString(), S(u"8. Реакция на события - различий не выявлено"),
        QString(),
    };
    EXPECT_EQ(lines, expected);

    // A single comparison shows the window; one of a series without a difference does not.
    int shown = 0;
    // The setter returns the handler it replaces, which is kept to be put back at the end. The
    // lambda stands in for the window and counts its calls.
    const TCompareProtocolWindow old = SetCompareProtocolWindow([&](const TCompareShowArgs& args) {
        ++shown;
        EXPECT_EQ(args.FileName, u"tfcomp.txt");
        EXPECT_TRUE(static_cast<bool>(args.ImportRight));
        // The window's return value becomes the new run mode, as the check after the second call
        // shows.
        return CompareRunMode::WentOn;
    });
    // In a series, equal descriptions pass without a window and leave the mode as Series, so the
    // run can continue to the next form.
    int mode = CompareRunMode::Series;
    CompareTfDescriptions(left, right, QStringLiteral("A.DAT"), QStringLiteral("B.DAT"), mode);
    EXPECT_EQ(mode, CompareRunMode::Series);
    EXPECT_EQ(shown, 0);
    // Outside a series the window opens even when nothing differs, and the mode changes from
    // Stopped to WentOn.
    mode = CompareRunMode::Stopped;
    CompareTfDescriptions(left, right, QStringLiteral("A.DAT"), QStringLiteral("B.DAT"), mode);
    EXPECT_EQ(mode, CompareRunMode::WentOn);
    EXPECT_EQ(shown, 1);
    // The handler refers to the local counter, so it must be removed before the test returns. The
    // checks above are EXPECT and not ASSERT, so a failed one does not skip this line.
    SetCompareProtocolWindow(old);
}

TEST(TfCompare, BadInputIsWrittenInFull)
{
    TTfInfo left, right;
    Describe(left);
    // The right side does not go through Describe, so it has no columns, and the unlike alias
    // selects the longer heading.
    right.TfAlias = QStringLiteral("TF_OTHER");
    right.Title = QStringLiteral("Другая");
    // No columns on the right, two columns of one key and unknown kinds on the left.
    TTfColumn* twin = left.Columns.Add();
    // Has the same key as the first column, as field columns are paired by field alias; the
    // different ColName does not separate them. Both must be reported, which the count of 2 below
    // checks.
    twin->FieldAlias = QStringLiteral("A");
    twin->ColName = QStringLiteral("A2");
    TTfColumn* odd = left.Columns.Add();
    odd->Kind = 9;
    odd->ColName = QStringLiteral("Странная");
    TTfColumn* calc = left.Columns.Add();
    // This column has no name and an unknown calculation type. No check names it; the protocol
    // simply has to be completed with it present.
    calc->Kind = 1;
    calc->CalcType = 7;
    TTotal* t = left.Totals.Add();
    // A name of one character makes this a separator, so it is reported by its position, 0, and
    // not as "X".
    t->Name = QStringLiteral("X");
    // A lone line break counts as an empty procedure, so section 8 still reports no difference.
    left.EventProcs[3] = QStringLiteral("\n");
    TTfToolItem* b = left.ToolBar.Add();
    b->ButtonID = QStringLiteral("B");
    const QStringList lines = Protocol(left, right);
    // Different form aliases give a heading of five lines, with each form's title and file listed
    // separately, instead of the three lines used for equal aliases.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{S(u"Сравнение описаний табличных форм:"), S(u"<--  TF_OC: \"Картотека\""),
                                           S(u"\tв файле TFMAN.DAT"), S(u"-->  TF_OTHER: \"Другая\""),
                                           S(u"\tв файле OTHER.DAT")}));
    EXPECT_TRUE(lines.contains(S(u"Тип поля: ??? <---> отсутствует")));
    EXPECT_EQ(lines.count(S(u"Тип поля: поле таблицы (A) <---> отсутствует")), 2);
    EXPECT_TRUE(lines.contains(S(u"Разделитель с порядковым номером 0")));
    EXPECT_EQ(Section(lines, 8), QStringList{S(u"8. Реакция на события - различий не выявлено")});
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST(TfCompare, ValueTexts)
{
    const struct {
        std::function<QString(int)> f;
        int value;
        const char16_t* text;
    } cases[] = {
        {CalcTypeText, 0, u"Числовой"},       {CalcTypeText, 1, u"Символьный"},   {CalcTypeText, 2, u"Дата"},
        {CalcTypeText, 3, u"Логический"},     {CalcTypeText, 4, u"Специальный"},  {CalcTypeText, 5, u"???"},
        {TitleAlignText, 0, u"влево"},        {TitleAlignText, 1, u"вправо"},     {TitleAlignText, 2, u"по центру"},
        {TitleAlignText, 3, u"???"},          {ColumnAlignText, 0, u"по умолчанию"}, {ColumnAlignText, 1, u"влево"},
        {ColumnAlignText, 3, u"по центру"},   {ColumnAlignText, 4, u"???"},
        {TreeModeText, 0, u"нет дерева"},     {TreeModeText, 2, u"группы в отдельной таблице"}, {TreeModeText, -1, u"???"},
        {GroupingModeText, 0, u"фильтр"},     {GroupingModeText, 1, u"ограничение по ключу"}, {GroupingModeText, 2, u"???"},
        {FilterModeText, 2, u"строгий отбор"}, {FilterModeText, 3, u"сквозной отбор"},
        {HotKeyText, 0, u""},                 {HotKeyText, 0x78, u"F9"},          {HotKeyText, 0x4078, u"Ctrl+F9"},
        {HotKeyText, 0x202D, u"Shift+Ins"},   {HotKeyText, 0x8041, u"Alt+A"},     {HotKeyText, 0x6031, u"Shift+Ctrl+1"},
        {HotKeyText, 0x40E9, u"Ctrl+$E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.f(c.value), S(c.text)) << c.value;
}

TEST(TfCompare, TheImportQuestionListsWhatWouldRun)
{
    TTfInfo info;
    Describe(info);
    // A description with plain field columns only has nothing that would run, and the question
    // says so instead of showing an empty list.
    EXPECT_EQ(TfImportDetails(info), S(u"Описание табличной формы TF_OC не несет ни процедур, ни текстов SQL и фильтров."));
    info.EventProcs[1] = QStringLiteral("DELETE FROM OC_NOM;");
    TTfToolItem* b = info.ToolBar.Add();
    b->ButtonID = QStringLiteral("B1");
    b->Hint = QStringLiteral("Пересчет");
    // A bare procedure name is listed as well as program text, since pressing the button would run
    // it.
    b->Action = QStringLiteral("BP_CALC");
    TTfColumn* c = Column(info, QStringLiteral("B"));
    c->LinkType = 1;
    c->FilterExpr = QStringLiteral("KOD > 0");
    info.TreeMode = 1;
    info.ExtCondition = QStringLiteral("ARCH = 0");
    // The blocks come in a fixed order: events, buttons, columns, group tree. This is also the
    // order in which they are set above. An empty line separates them, and nothing follows the
    // last one.
    EXPECT_EQ(TfImportDetails(info),
              S(u"Описание табличной формы TF_OC несет тексты, которые будут выполняться у всех пользователей:\n\n"
                u"Процедура события \"добавление записи\":\nDELETE FROM OC_NOM;\n\n"
                u"Действие кнопки \"Пересчет\" (B1):\nBP_CALC\n\n"
                u"Колонка \"B\", Выражение для фильтра:\nKOD > 0\n\n"
                u"Дерево групп, Дополнительное условие отбора:\nARCH = 0"));
}

}  // namespace
