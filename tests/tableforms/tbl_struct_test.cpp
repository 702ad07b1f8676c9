// A table's structure in the work tables TBLINFO and TBLINDEX on each server, read back by
// plain SQL: the fields and indexes of a small description row by row (defaults, links,
// subtypes), two program runs refilling at once, the text file byte for byte in both modes,
// and the check of index names over a dictionary with repeated names.

#include "config/config_base.h"
#include "platform/base/cp1251.h"
#include "tableforms/tbl_struct.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_fixture.h"
#include "tbl_struct_fixture.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Follows a table description on its way through the work tables. A test describes a table, stores
// the table forms with WriteForms and calls FillStructRows, which writes one row per field and per
// index under an owner key. StructTextLines turns the owner's field rows into lines of text,
// SaveStructText writes such lines to a file, and CheckIndexNames puts its findings into the index
// table under the same kind of key. Forms affect both the links in the rows and the columns of the
// text, so WriteForms must run before the step that is to see them.
QString Pad(const QString& text, int width) { return text.leftJustified(width, u' '); }

class TblStruct : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // Without this the work tables would be created on a connection that the base SetUp failed
        // to prepare.
        if (HasFailure()) return;
        MakeWork();
        forms.clear();
    }
    void TearDown() override
    {
        // The form manager is shared by the tests. Its list is emptied and marked as not loaded,
        // so the forms of one test do not reach the next.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        XTableTest::TearDown();
    }

    // The work tables as the shipped descriptions have them.
    void MakeWork()
    {
        TTblInfo fields, indexes;
        Describe(fields, "TBLINFO");
        Describe(indexes, "TBLINDEX");
        // The index on TBLINDEX by owner and NOM is not unique, and has to stay so:
        // CheckIndexNames writes several rows of one owner with the same NOM.
        DescribeStructWorkTables(fields, indexes);
        MakeTable(fields, {});
        MakeTable(indexes, {});
    }
    // Table forms written into a fresh TFMAN.DAT.
    void WriteForms()
    {
        // The file is created anew on each call, so it holds exactly what forms contains now;
        // forms cleared by the test are gone from it.
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        for (auto& info : forms) info->Save(store, -1, false);
        store.Close();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        // Marks the list as not loaded, so that forms read earlier give way to those of the new
        // file.
        GetTfMan()->ListLoaded = false;
    }
    // The vector holds pointers, so the returned reference stays good when further forms are
    // added. It ends with forms.clear().
    TTfInfo& Form(const QString& alias, const QString& table)
    {
        auto info = std::make_unique<TTfInfo>();
        info->TfAlias = alias;
        info->Title = alias;
        info->TblAlias = table;
        forms.push_back(std::move(info));
        return *forms.back();
    }
    // A new column has no link and is not marked for look-up mode; a test sets what it needs on
    // the returned reference.
    static TTfColumn& Column(TTfInfo& form, const QString& field)
    {
        TTfColumn* c = form.Columns.Add();
        c->FieldAlias = c->ColName = field;
        return *c;
    }

    QStringList Rows(const QString& table, const QString& owner, const QString& columns)
    {
        return StructRows(QStringLiteral("XTEST"), table, owner, columns);
    }
    QStringList FieldRows(const QString& owner)
    {
        // The order of these columns is the order of the cells in the expected rows. A null cell
        // reads as empty, so the rows do not tell null from an empty text.
        return Rows(QStringLiteral("TBLINFO"), owner,
                    QStringLiteral("NOM,FNAME,FALIAS,FDESC,FTYPE,FSUBTYPE,FLEN,FDEC,FNULL,FDEF,MESTO,STYPE,SALIAS,SFIELD,SGROUP"));
    }
    QStringList IndexRows(const QString& owner)
    {
        return Rows(QStringLiteral("TBLINDEX"), owner,
                    QStringLiteral("NOM,DESCRIPTION,INDEXNAME,INDEXKEY,ISPRIMARY,ISUNIQUE,ISCASEINS,UNIQVIOLMSG"));
    }

    std::vector<std::unique_ptr<TTfInfo>> forms;
    ScriptedPrompts prompts;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TblStruct, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(TblStruct, TheFieldsAndIndexesOfADescriptionFillTheOwnRowsWithTheirTexts)
{
    TTblInfo subj;
    Describe(subj, "SUBJ");
    TTblField* id = AddField(subj, "ID", 0, 0, 0, "Номер", 11);
    // Shown as "Нет" under FNULL, the column that says whether the field may be empty.
    id->NotNull = true;
    id->ElementName = "DOC@ID";
    // The 90 letters exceed the 80 of FDESC, so the row must hold the first 80 instead of failing
    // on the insert.
    TTblField* naim = AddField(subj, "NAIM", 1, 20, 0, QString(90, u'Ж'));
    naim->HasDefault = true;
    // A default of one blank would be invisible, so it is written as <пробел>. The next field has
    // a default with no text, which is written as <пусто>.
    naim->DefaultValue = " ";
    TTblField* kod = AddField(subj, "KOD", 1, 5);
    kod->HasDefault = true;
    // HasDefault is not set here and the text is two blanks; it goes into the row as it stands.
    AddField(subj, "NOTE", 1, 10)->DefaultValue = "  ";
    TTblField* gid = AddField(subj, "GID", 4, 38, 0, {}, 136);
    gid->HasDefault = true;
    // The same default text as in the date field below, but in a GUID field it is written as
    // <RGUID>.
    gid->DefaultValue = "\t<дата>\t";
    TTblField* day = AddField(subj, "D", 2, 0, 0, {}, 66);
    day->HasDefault = true;
    day->DefaultValue = "\t<дата>\t";
    AddField(subj, "SUMMA", 0, 12, 2);
    // The subtype 200 has no name for a numeric field, so FSUBTYPE stays empty and the row is
    // still written.
    AddField(subj, "ODD", 0, 0, 0, {}, 200);
    TTblField* own = AddField(subj, "LINK1", 1, 10);  // from the description, group 0
    own->LookupType = 2;
    // The form SPR_TF is in the list, so the row names its table, SPRAV. The group number 0 is
    // written as an empty cell.
    own->LookupForm = "SPR_TF";
    own->LinkField = "KOD";
    TTblField* gone = AddField(subj, "LINK2", 1, 10);  // to a form not in the list, group 3
    gone->LookupType = 1;
    // A form that cannot be found leaves no table to name, so its own alias is shown in brackets:
    // (NOFORM).
    gone->LookupForm = "NOFORM";
    gone->LinkField = "K";
    gone->GroupNumber = 3;
    TTblField* byForm = AddField(subj, "LINK3", 1, 10);  // the form's column wins
    byForm->LookupType = 3;
    byForm->LookupForm = "NOFORM";
    AddField(subj, "LINK4", 1, 10);  // linked by the form alone, group 2
    TTblIndex* pk = subj.Indexes.Add();
    pk->Name = "SUBJ_PK";
    pk->Caption = "По номеру";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    TTblIndex* byName = subj.Indexes.Add();
    byName->Name = "SUBJ_NAIM";
    byName->Caption = "По названию";
    byName->Key = "NAIM;KOD";
    byName->CaseInsensitive = true;
    byName->UniqueMessage = "Название уже есть";
    GetTblMan()->SaveTblInfo(subj, false);

    Form("SPR_TF", "SPRAV");
    TTfInfo& form = Form("SUBJ", "SUBJ");
    TTfColumn& c3 = Column(form, "LINK3");
    c3.LinkType = 4;
    // The form's column gives type, form and field together. Nothing of the description's link to
    // NOFORM is left in the row, and a star in SGROUP marks a link that comes from a form.
    c3.LinkTf = "SPR_TF";
    c3.LinkField = "KOD2";
    TTfColumn& c4 = Column(form, "LINK4");
    c4.LinkType = 1;
    c4.LinkTf = "GONE";
    c4.LinkField = "X";
    // Written as "*2": the star for a link from the form, followed by the group number.
    c4.LookupGroupNo = 2;
    Column(form, "LINK1");  // a column without a link leaves the description's
    WriteForms();

    FillStructRows(subj, "A");
    const QStringList expected = {
        "1|ID|ID|Номер|Числовой|Длинный целый|0||Нет||DOC@ID||||",
        "2|NAIM|NAIM|" + QString(80, u'Ж') + "|Символьный|По умолчанию|20||Да|<пробел>|||||",
        "3|KOD|KOD||Символьный|По умолчанию|5||Да|<пусто>|||||",
        "4|NOTE|NOTE||Символьный|По умолчанию|10||Да|  |||||",
        "5|GID|GID||Специальный|GUID|38||Да|\t<RGUID>\t|||||",
        "6|D|D||Дата|Короткая\u00A0дата|0||Да|\t<дата>\t|||||",
        "7|SUMMA|SUMMA||Числовой|По умолчанию|12|2|Да||||||",
        "8|ODD|ODD||Числовой||0||Да||||||",
        "9|LINK1|LINK1||Символьный|По умолчанию|10||Да|||предупреждение|SPRAV|KOD|",
        "10|LINK2|LINK2||Символьный|По умолчанию|10||Да|||только подбор|(NOFORM)|K|3",
        "11|LINK3|LINK3||Символьный|По умолчанию|10||Да|||забор значения|SPRAV|KOD2|*",
        "12|LINK4|LINK4||Символьный|По умолчанию|10||Да|||только подбор|(GONE)|X|*2",
    };
    const QStringList rows = FieldRows("A");
    // The loop below indexes expected by the number of rows, so a differing count has to end the
    // test here.
    ASSERT_EQ(rows.size(), expected.size()) << rows.join(u'\n').toStdString();
    for (qsizetype i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].toStdString(), expected[i].toStdString());
    EXPECT_EQ(IndexRows("A"), QStringList({"1|По номеру|SUBJ_PK|ID|Да|Да|Нет|",
                                           "2|По названию|SUBJ_NAIM|NAIM;KOD|Нет|Нет|Да|Название уже есть"}));

    // A form of the table's alias over another table is not the table's own: the links come
    // from the description.
    forms.clear();
    Form("SPR_TF", "SPRAV");
    // Alias SUBJ, but over the table OTHER: the link set on LINK4 must not show up in the rows of
    // SUBJ.
    Column(Form("SUBJ", "OTHER"), "LINK4").LinkType = 1;
    WriteForms();
    FillStructRows(subj, "A");
    const QStringList again = FieldRows("A");
    ASSERT_EQ(again.size(), 12);
    // With no form of its own, LINK3 falls back to the description: the type 3 text, NOFORM in
    // brackets, an empty link field and no star.
    EXPECT_EQ(again[10].toStdString(), "11|LINK3|LINK3||Символьный|По умолчанию|10||Да|||строгий контроль|(NOFORM)||");
    EXPECT_EQ(again[11].toStdString(), "12|LINK4|LINK4||Символьный|По умолчанию|10||Да||||||");

    // A description without fields or indexes leaves both tables without the owner's rows.
    TTblInfo empty;
    Describe(empty, "EMPTY");
    // Refilling under the key A first removes the twelve field rows and two index rows of the
    // earlier fill, then has nothing to add.
    FillStructRows(empty, "A");
    EXPECT_TRUE(FieldRows("A").isEmpty());
    EXPECT_TRUE(IndexRows("A").isEmpty());
}

TEST_P(TblStruct, TwoRunsRefillingAtOnceKeepTheirOwnRows)
{
    TTblInfo one, two;
    Describe(one, "ONE");
    AddField(one, "A1", 1, 5);
    AddField(one, "A2", 1, 5);
    TTblIndex* x = one.Indexes.Add();
    x->Name = "ONE_X";
    x->Key = "A1";
    Describe(two, "TWO");
    AddField(two, "B1", 0, 4);
    WriteForms();

    FillStructRows(one, "RUN-1");
    FillStructRows(two, "RUN-2");
    EXPECT_EQ(FieldRows("RUN-1").size(), 2);
    EXPECT_EQ(IndexRows("RUN-1").size(), 1);
    EXPECT_EQ(FieldRows("RUN-2").size(), 1);
    // The first run chooses again: the second's rows stay as they were.
    FillStructRows(two, "RUN-1");
    // The owner key is not among the columns read, so rows of two owners can be compared directly.
    // ONE had two fields and one index; after the refill one field row is left and no index row.
    EXPECT_EQ(FieldRows("RUN-1"), FieldRows("RUN-2"));
    EXPECT_TRUE(IndexRows("RUN-1").isEmpty());
    ASSERT_TRUE(ClearStructRows("TBLINFO", "RUN-2"));
    EXPECT_TRUE(FieldRows("RUN-2").isEmpty());
    EXPECT_EQ(FieldRows("RUN-1").size(), 1);
    // Without a description of the work table nothing is deleted.
    EXPECT_FALSE(ClearStructRows("NO_SUCH_TABLE", "RUN-1"));
}

TEST_P(TblStruct, AWorkTableWithoutDescriptionIsNamed)
{
    // The description of TBLINDEX alone is taken away; TBLINFO is still described.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem("TBLINDEX"));
    TTblInfo one;
    Describe(one, "ONE");
    AddField(one, "A1", 1, 5);
    WriteForms();
    try {
        FillStructRows(one, "A");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral(" Не найдено описание таблицы TBLINDEX"));
    }
    // The failure concerns the index table, yet no field rows may stay behind either: the owner
    // does not end up with half a structure.
    EXPECT_TRUE(FieldRows("A").isEmpty());
}

TEST_P(TblStruct, TheTextFileIsWrittenByteForByteInBothModes)
{
    TTblInfo subj;
    Describe(subj, "SUBJ");
    AddField(subj, "ID", 0, 0, 0, "Номер", 11)->NotNull = true;
    // The 40 letters show the difference between the modes: the padded text cuts the description
    // to 35, the tabbed one keeps it whole.
    TTblField* d = AddField(subj, "D", 2, 0, 0, QString(40, u'Д'), 66);
    d->HasDefault = true;
    d->DefaultValue = "\t<дата>\t";
    TTblField* g = AddField(subj, "GID", 4, 38, 0, "Ключ", 136);
    g->HasDefault = true;
    // The tabs around the value would break the columns of the text, so they come out as bars: the
    // date field shows |<дата>| and this one |<RGUID>|.
    g->DefaultValue = "\t<дата>\t";
    g->LookupType = 3;
    g->LookupForm = "SPR";
    g->LinkField = "ID";
    g->GroupNumber = 12;
    WriteForms();
    FillStructRows(subj, "A");

    // Padded: every column to its width and blanks; "Группа" (width 0) as it is.
    const QString header = "  N " + Pad("Имя поля", 12) + Pad("Тип поля", 12) + Pad("Подтип", 16) + "Длина" +
                           Pad("Дес", 5) + Pad("Псевдоним", 12) + "Описание" + QString(28, u' ') + Pad("Пусто", 6) +
                           Pad("Умолчание", 10) + Pad("МОМ", 16) + Pad("Справочник", 12) + Pad("Поле связи", 12) +
                           Pad("Тип связи", 16) + "Группа";
    // Builds a padded line from the widths in the header. Some columns carry a blank after the
    // cell, so a length takes 4 + 1 characters under the five letters of "Длина", and a
    // description 35 + 1. The alias repeats the name, and the decimals and the place are empty, as
    // in all three fields here.
    auto line = [](const QString& nom, const QString& name, const QString& type, const QString& sub, const QString& len,
                   const QString& desc, const QString& null, const QString& def, const QString& salias,
                   const QString& sfield, const QString& stype, const QString& group) {
        return nom + u' ' + Pad(name, 12) + Pad(type, 12) + Pad(sub, 16) + Pad(len, 4) + u' ' + Pad(QString(), 4) + u' ' +
               Pad(name, 12) + Pad(desc, 35) + u' ' + Pad(null, 5) + u' ' + Pad(def, 10) + Pad(QString(), 16) +
               Pad(salias, 12) + Pad(sfield, 12) + Pad(stype, 16) + group;
    };
    // The rule of dashes is as long as the header, and the last column has no padding, so a line
    // without a group ends right after the link type.
    const QStringList padded = {
        "Структура таблицы SUBJ - [Субъект]",
        "",
        header,
        QString(header.size(), u'-'),
        line("  1", "ID", "Числовой", "Длинный целый", "0", "Номер", "Нет", "", "", "", "", ""),
        line("  2", "D", "Дата", "Короткая\u00A0дата", "0", QString(35, u'Д'), "Да", "|<дата>|", "", "", "", ""),
        line("  3", "GID", "Специальный", "GUID", "38", "Ключ", "Да", "|<RGUID>|", "(SPR)", "ID", "строгий контроль", "12"),
    };
    EXPECT_EQ(StructTextLines("SUBJ - [Субъект]", false, "A"), padded);
    // Cells are neither padded nor cut in this mode, but the number keeps its three characters.
    // Empty cells at the end of a line still get their tabs.
    const QStringList tabbed = {
        "Структура таблицы SUBJ - [Субъект]",
        "",
        "  N\tИмя поля\tТип поля\tПодтип\tДлина\tДес\tПсевдоним\tОписание\tПусто\tУмолчание\tМОМ\tСправочник\tПоле "
        "связи\tТип связи\tГруппа",
        "  1\tID\tЧисловой\tДлинный целый\t0\t\tID\tНомер\tНет\t\t\t\t\t\t",
        "  2\tD\tДата\tКороткая\u00A0дата\t0\t\tD\t" + QString(40, u'Д') + "\tДа\t|<дата>|\t\t\t\t\t",
        "  3\tGID\tСпециальный\tGUID\t38\t\tGID\tКлюч\tДа\t|<RGUID>|\t\t(SPR)\tID\tстрогий контроль\t12",
    };
    EXPECT_EQ(StructTextLines("SUBJ - [Субъект]", true, "A"), tabbed);

    // The file: Windows-1251, CR LF after every line, the no-break space as byte A0.
    const QString path = dir.File("SUBJ.txt");
    SaveStructText(path, padded);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, ToCp1251(padded.join("\r\n") + "\r\n"));
    EXPECT_TRUE(bytes.contains("\xCA\xEE\xF0\xEE\xF2\xEA\xE0\xFF\xA0\xE4\xE0\xF2\xE0"));
    // The number of CR LF pairs equals both the number of lines and the number of LF bytes, so the
    // last line is ended too and no LF stands alone.
    EXPECT_EQ(bytes.count("\r\n"), padded.size());
    EXPECT_EQ(bytes.count('\n'), padded.size());

    // A file that cannot be written is an error with its name; nothing is left behind.
    const QString bad = dir.File("no-such-folder/SUBJ.txt");
    try {
        SaveStructText(bad, padded);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        // The beginning alone is compared, with the file's name in it; the rest of the message is
        // left open.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Не удалось записать файл '" + bad + "'")) << e.what();
    }

    // Columns the table form TBLINFO marks for look-up mode are the only ones written.
    TTfInfo& form = Form("TBLINFO", "TBLINFO");
    // NOM and FDESC are marked and FNAME is not, so two columns remain. The number takes 3 + 1
    // characters and the description 35 + 1, which gives the 40 dashes.
    Column(form, "NOM").LookupVisible = true;
    Column(form, "FDESC").LookupVisible = true;
    Column(form, "FNAME");
    WriteForms();
    EXPECT_EQ(StructTextLines("SUBJ", false, "A"),
              QStringList({"Структура таблицы SUBJ", "", "  N Описание" + QString(28, u' '), QString(40, u'-'),
                           "  1 " + Pad("Номер", 36), "  2 " + QString(35, u'Д') + u' ', "  3 " + Pad("Ключ", 36)}));

    // With tabs an empty first cell keeps its tab: the columns of every line stay in place.
    forms.clear();
    TTfInfo& decimals = Form("TBLINFO", "TBLINFO");
    // FDEC is empty in all three rows, so each line must begin with a tab. Without it the
    // description would slide under the heading "Дес".
    Column(decimals, "FDEC").LookupVisible = true;
    Column(decimals, "FDESC").LookupVisible = true;
    WriteForms();
    EXPECT_EQ(StructTextLines("SUBJ", true, "A"),
              QStringList({"Структура таблицы SUBJ", "", "Дес\tОписание", "\tНомер", "\t" + QString(40, u'Д'), "\tКлюч"}));
}

TEST_P(TblStruct, RepeatedIndexNamesOfTheAliasAreListedByGroup)
{
    // Saves a description without creating a table on the server, since the check works from
    // descriptions. An index gets a caption such as "A.IX_NAME", which the found rows do not show,
    // and a name beginning with U makes it unique.
    auto table = [&](const QString& alias, const QString& database, const QStringList& indexes) {
        TTblInfo info;
        Describe(info, alias);
        info.Database = database;
        AddField(info, "ID", 0, 0, 0, {}, 11);
        for (const QString& name : indexes) {
            TTblIndex* x = info.Indexes.Add();
            x->Name = name;
            x->Key = "ID";
            x->Caption = alias + u'.' + name;
            x->Unique = name.startsWith(u'U');
        }
        GetTblMan()->SaveTblInfo(info, false);
    };
    // IX_NAME in A, B and C counts as one name, although B writes both the name and the database
    // in small letters. OTHER_DB repeats A's names in another database and does not count. NAKLAD2
    // has the name in the same database but is expected to be absent from the result.
    table("A", "XTEST", {"IX_NAME", "A_PK"});
    table("B", "xtest", {"ix_name"});
    table("OTHER_DB", "ELSEWHERE", {"IX_NAME", "A_PK"});
    table("NAKLAD2", "XTEST", {"IX_NAME"});
    table("C", "XTEST", {"UDUP", "IX_NAME"});
    table("D", "XTEST", {"UDUP"});
    WriteForms();
    GetTblMan()->LoadList();
    // A row of another run stays.
    TTblInfo other;
    Describe(other, "Z");
    AddField(other, "ID", 1, 1);
    TTblIndex* zx = other.Indexes.Add();
    zx->Name = "Z";
    // Gives the owner B one index row, which the check under the owner A must leave alone.
    FillStructRows(other, "B");

    // The names of the work tables' keys come first (groups 0 and 1); the order of the rows
    // within one group is the server's.
    EXPECT_EQ(CheckIndexNames("XTEST", "A"), 5);
    QStringList found = IndexRows("A");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, QStringList({"2|Таблица A|IX_NAME|ID|Нет|Нет|Нет|",
                                           "2|Таблица B|ix_name|ID|Нет|Нет|Нет|",
                                           "2|Таблица C|IX_NAME|ID|Нет|Нет|Нет|",
                                           "4|Таблица C|UDUP|ID|Нет|Да|Нет|",
                                           "4|Таблица D|UDUP|ID|Нет|Да|Нет|"}))
        << found.join(u'\n').toStdString();
    EXPECT_EQ(IndexRows("B").size(), 1);

    // Stopped before the first table: nothing found, the earlier rows gone.
    EXPECT_EQ(CheckIndexNames("XTEST", "A", [] { return false; }), 0);
    EXPECT_TRUE(IndexRows("A").isEmpty());
    // An alias without repeated names.
    EXPECT_EQ(CheckIndexNames("ELSEWHERE", "A"), 0);
    EXPECT_EQ(IndexRows("B").size(), 1);
}

}  // namespace
