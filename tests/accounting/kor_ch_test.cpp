// KOR_CH on both servers: the operator's groups in the view and in every write, the numbers of
// typical operations, the renumbering and deletion of a whole operation, the insertion of a
// line with the numbers kept unique, and the rules of the window's fields.

#include "accounting/kor_ch_form.h"
#include "accounting/kor_ch_lines.h"
#include "accounting/kor_ch_rules.h"
#include "commondb/commondb_fixture.h"
#include "platform/db/field.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "support/child_process.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "support/child_database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Answers the question for the user's name while it lives. The destructor sets empty answers and
// not the earlier ones, so an inner scope would leave the outer one without its name.
class UserNameScope {
public:
    explicit UserNameScope(const QString& name) { SetTblAdminAnswers({[name] { return name; }, nullptr}); }
    ~UserNameScope() { SetTblAdminAnswers({}); }
};

// Blanks around the number are dropped, and a number of digits alone is then moved to the right of
// the field: "12" in four characters becomes "  12". With a letter in it, as in "12A", it stays
// unpadded, and blank input gives an empty string. The stored F_OPERS values have this form, so a
// lookup with plain "12" would miss them.
TEST(KorChRules, NumbersTypedByTheUser)
{
    struct Case {
        const char* typed;
        int size;
        const char* expected;
    } cases[] = {
        {"12", 4, "  12"}, {" 7 ", 4, "   7"}, {"12A", 4, "12A"}, {"1234", 4, "1234"}, {"", 4, ""}, {"   ", 4, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseOperNumber(QString::fromUtf8(c.typed), c.size), QString::fromUtf8(c.expected)) << c.typed;
    EXPECT_EQ(MessageOf([] { NormaliseOperNumber(QStringLiteral("12345"), 4); }), QStringLiteral("Номер операции длиннее поля (4 симв.)"));
}

// The refused values have nothing but blanks, or nothing at all, in their first four characters,
// the width of the operation number; the accepted ones have the number there, at either end.
TEST(KorChRules, TheLookUpOffersOperationsOnly)
{
    EXPECT_FALSE(KorChLookupAccepts(QStringLiteral("    12")));
    EXPECT_TRUE(KorChLookupAccepts(QStringLiteral("12    ")));
    EXPECT_TRUE(KorChLookupAccepts(QStringLiteral("  12")));
    EXPECT_FALSE(KorChLookupAccepts(QString()));
}

// Each line of a list is the stored value, a tab and the text shown. The header's second choice
// stores a blank, while the empty choice of the other rows stores nothing before the tab.
TEST(KorChRules, ProtocolListsAsTheKindOfRowHasThem)
{
    EXPECT_EQ(KorChProtocolList(TKorChRowKind::Header), QStringLiteral("+\tДелать протокол\n \tНе делать протокол"));
    EXPECT_EQ(KorChProtocolList(TKorChRowKind::Line),
              QStringLiteral("\tВключать всю информацию\n1\tБез данных о числе строк\n2\tБез данных о расщеплении\n3\tБез данных о пропорциях"));
    EXPECT_EQ(KorChProtocolList(TKorChRowKind::Plain), QStringLiteral("\tТолько пустая строка"));
}

// The colour is written right-aligned in ten characters, so 255 gets seven blanks before it.
// Without a colour the default stays empty.
TEST(KorChRules, TheColoursDefaultIsTheHeaderColour)
{
    EXPECT_EQ(KorChParams(16711680)[2].defaultText, QStringLiteral("  16711680"));
    EXPECT_EQ(KorChParams(255)[2].defaultText, QStringLiteral("       255"));
    EXPECT_EQ(KorChParams()[2].defaultText, QString());
}

// Restriction needs the author flag, and an administrator escapes it except in a look-up. The list
// of groups is split at semicolons: an empty first item gives no groups at all, while an empty
// item further on is kept as a blank group.
TEST(KorChRules, WhoIsRestricted)
{
    struct Case {
        bool autor;
        const char* groups;
        bool admin;
        bool lookup;
        const char* user;
        bool restricted;
        QStringList allowed;
    } cases[] = {
        {false, "01", false, false, "IVANOV", false, {}},
        {true, "01;02", false, false, "IVANOV", true, {"01", "02"}},
        {true, "01;02", true, false, "ADMIN", false, {}},
        {true, "01;02", true, true, "ADMIN", true, {"01", "02"}},
        // A blank operator is restricted to the rows without a group.
        {true, "01;02", false, false, "", true, {}},
        {true, "", false, false, "IVANOV", true, {}},
        {true, ";01", false, false, "IVANOV", true, {}},
        {true, "01;;02", false, false, "IVANOV", true, {"01", "", "02"}},
    };
    for (const Case& c : cases) {
        const TKorChAccess a = KorChAccessFrom(c.autor, QString::fromUtf8(c.groups), c.admin, c.lookup, QString::fromUtf8(c.user));
        EXPECT_EQ(a.Restricted, c.restricted) << c.groups << " " << c.user;
        EXPECT_EQ(a.Groups, c.allowed) << c.groups << " " << c.user;
        EXPECT_TRUE(a.Allows(QString())) << "rows without a group are everybody's";
        // Group 03 is in none of the lists, so it is allowed exactly when there is no restriction.
        EXPECT_EQ(a.Allows(QStringLiteral("03")), !c.restricted);
    }
}

// OPERS and NOM_STR under physical names of their own; (OPERS, NOM_STR) unique.
void DescribeKorCh(TTblInfo& info, int serverKind)
{
    info.Alias = QStringLiteral("KOR_CH");
    info.PhysicalName = QStringLiteral("T_KOR_CH");
    info.Database = QStringLiteral("XTEST");
    // The kinds met here are 4 for Firebird and 0 for SQLite, as the child process below passes
    // them.
    info.ServerKind = static_cast<quint8>(serverKind);
    // OPERS and NOM_STR differ from their server columns F_OPERS and F_NOM. The SQL in the tests
    // and FieldByName use the server names, and only messages and descriptions speak of the
    // aliases.
    AddField(info, "OPERS", 1, 4)->FieldName = QStringLiteral("F_OPERS");
    AddField(info, "NOM_STR", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_NOM");
    AddField(info, "OPER", 1, 4);
    AddField(info, "COMMENT", 1, 40);
    AddField(info, "V_DBT", 1, 8);
    AddField(info, "C_KRT", 1, 8);
    AddField(info, "ANALIT", 1, 1);
    AddField(info, "CONTROL", 1, 1);
    AddField(info, "GRP", 1, 10);
    AddField(info, "TIP", 0, 0, 0, {}, 11);
    AddField(info, "NOM_D", 1, 10);
    AddField(info, "ID_D", 0, 0, 0, {}, 11);
    AddField(info, "FORMULA", 1, 12);
    AddField(info, "DFORMULA2", 1, 40);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "KOR_CH_PK";
    // The key uses the server names. Because it is unique, an insertion that shifts lines must
    // never give two rows of one operation the same number, not even halfway.
    pk->Key = "F_OPERS;F_NOM";
    pk->Unique = true;
}

// The helpers read and write T_KOR_CH by plain SQL, so the outcome of a tested function is judged
// without going through that function's own queries.
class KorChDb : public CommonDbTest {
protected:
    void MakeKorCh(const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        DescribeKorCh(info, ServerKind());
        // The last argument is true only for the first table of a test. The insertion test drops
        // the table and builds it again in a loop, and the description is already there on the
        // later rounds.
        MakeTable(info, rows, !described_);
        described_ = true;
    }
    // Operation 12 with the lines, its header in group 01.
    void MakeOperation(const std::vector<int>& lines, const QVariant& group = QStringLiteral("01"))
    {
        const QVariant n;
        std::vector<QVariantList> rows{{"  12", 0, "  12", "Двенадцатая", n, n, n, n, group}};
        for (int l : lines) rows.push_back({"  12", l, n, QStringLiteral("строка %1").arg(l), "60", "51", n, n, group});
        rows.push_back({"  13", 0, "  13", "Тринадцатая", n, n, n, n, "02"});
        rows.push_back({"  13", 1, n, "строка", "26", "60", n, n, "02"});
        // The plain row belongs to no operation: F_OPERS is null, the line is 0 and there is no
        // group. It adds one to the counts over the whole table.
        rows.push_back({n, 0, n, "пара", "60", "51", n, n, n});
        MakeKorCh(rows);
    }
    // The lines of an operation by number: "1:строка 1,2:,..."
    QString Lines(const char* number)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT F_NOM, COMMENT, GRP FROM T_KOR_CH WHERE F_OPERS=:o AND F_NOM>0 ORDER BY F_NOM");
        q.ParamByName(QStringLiteral("o")).SetAsString(QString::fromLatin1(number));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString() + u':' + q.Fields()[1].AsString().trimmed();
        q.Close();
        return out.join(u',');
    }
    int Count(const QString& sql) { return Scalar(sql).toInt(); }
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        // The value is trimmed, which is why a header stored as "  15" is expected as "15" below.
        // No row at all gives an empty string, which Count turns into 0.
        const QString value = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return value;
    }
    void Exec(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.ExecSQL();
    }
    bool described_ = false;
    // An ordinary operator with the author flag set, so the groups given are the only ones he may
    // touch beside the rows without a group.
    TKorChAccess Restricted(const char* groups) { return KorChAccessFrom(true, QString::fromLatin1(groups), false, false, QStringLiteral("IVANOV")); }
};

TEST_P(KorChDb, TheGroupFilterShowsTheOperatorsGroupsAndTheRowsWithout)
{
    MakeOperation({1});
    struct Case {
        const char* groups;
        const char* earlier;
        const char* filter;
        const char* result;
        int visible;
    } cases[] = {
        {"01;02", "", "(GRP='01' OR GRP='02' OR GRP=NULL OR GRP=' ' OR GRP=' ')", "'01','02'", 5},
        {"", "", "(GRP=NULL OR GRP=' ' OR GRP=' ')", "", 1},
        {";01", "", "(GRP=NULL OR GRP=' ' OR GRP=' ')", "", 1},
        {"01;;02", "", "(GRP='01' OR GRP=' ' OR GRP='02' OR GRP=NULL OR GRP=' ' OR GRP=' ')", "'01',' ','02'", 5},
        {"02", "V_DBT='26'", "(V_DBT='26') AND (GRP='02' OR GRP=NULL OR GRP=' ' OR GRP=' ')", "'02'", 1},
    };
    UserNameScope user(QStringLiteral("IVANOV"));
    for (const Case& c : cases) {
        TXTable t;
        t.SetTblInfo(Info(QStringLiteral("KOR_CH")));
        // The earlier filter must be in place before the call, which puts it in brackets and joins
        // its own part with AND. Without the brackets an OR inside the earlier filter could let
        // rows of other groups through.
        t.SetFilter(QString::fromLatin1(c.earlier));
        const QString result = SetKorChGroupFilter(t, Restricted(c.groups));
        // The text is compared whole. A blank group from "01;;02" appears as GRP=' ', and the
        // tests for null and blank are added in every restricted case, so rows without a group
        // stay visible.
        EXPECT_EQ(t.Filter(), QString::fromLatin1(c.filter)) << c.groups;
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.groups;
        t.Open();
        int rows = 0;
        for (t.First(); !t.Eof(); t.Next()) ++rows;
        EXPECT_EQ(rows, c.visible) << c.groups;
        t.Close();
    }
    // No restriction: the table stays as it was.
    TXTable t;
    t.SetTblInfo(Info(QStringLiteral("KOR_CH")));
    EXPECT_EQ(SetKorChGroupFilter(t, KorChAccessFrom(false, QStringLiteral("01"), false, false, QStringLiteral("IVANOV"))), QString());
    EXPECT_TRUE(t.Filter().isEmpty());
}

TEST_P(KorChDb, InsertingALineShiftsEveryLaterLine)
{
    struct Case {
        std::vector<int> lines;
        int after;  // the current row's NOM_STR
        const char* expected;
    } cases[] = {
        {{1, 2, 3}, 1, "1:строка 1,2:,3:строка 2,4:строка 3"},
        {{1, 2, 5}, 1, "1:строка 1,2:,3:строка 2,6:строка 5"},
        {{1, 2, 3}, 3, "1:строка 1,2:строка 2,3:строка 3,4:"},
        {{1, 2}, 0, "1:,2:строка 1,3:строка 2"},
    };
    for (const Case& c : cases) {
        MakeOperation(c.lines);
        InsertLineAt(TKorChAccess{}, QStringLiteral("  12"), c.after + 1, QStringLiteral("01"));
        EXPECT_EQ(Lines("  12"), QString::fromUtf8(c.expected));
        // One line more than before, all in group 01, so the new line has taken the group handed
        // to the call.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12' AND F_NOM>0 AND GRP='01'")),
                  int(c.lines.size()) + 1);
        // The table is dropped because each case builds its own lines from scratch.
        Exec(QStringLiteral("DROP TABLE T_KOR_CH"));
    }
    // A row without a group gives a line without one; the other operation is untouched.
    MakeOperation({1}, QVariant());
    InsertLineAt(TKorChAccess{}, QStringLiteral("  12"), 2, QString());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12' AND GRP IS NULL")), 3);
    EXPECT_EQ(Lines("  13"), QStringLiteral("1:строка"));
}

// A restricted operator may change an operation only if all its rows are in his groups or in none.
// The refusal must come before the first write, because a partly renumbered or deleted operation
// would be worse than none changed.
TEST_P(KorChDb, WritesOutsideTheOperatorsGroupsAreRefusedWhole)
{
    MakeOperation({1, 2});
    const TKorChAccess only02 = Restricted("02");
    const QString before = Lines("  12");
    // Insertion is refused for the group of the line to be written and names it; renumbering and
    // deletion are refused for the rows already there and name the operation.
    EXPECT_EQ(MessageOf([&] { InsertLineAt(only02, QStringLiteral("  12"), 2, QStringLiteral("01")); }),
              QStringLiteral("Группа операций \"01\" недоступна пользователю"));
    EXPECT_EQ(MessageOf([&] { RenumberOperation(only02, QStringLiteral("  12"), QStringLiteral("  15")); }),
              QStringLiteral("В типовой операции 12 есть строки групп, недоступных пользователю.\nИзменение запрещено"));
    EXPECT_EQ(MessageOf([&] { DeleteWholeOperation(Restricted(""), QStringLiteral("  12")); }),
              QStringLiteral("В типовой операции 12 есть строки групп, недоступных пользователю.\nИзменение запрещено"));
    EXPECT_EQ(Lines("  12"), before);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 3);
    // The operator of the group writes them.
    EXPECT_EQ(DeleteWholeOperation(Restricted("01;02"), QStringLiteral("  12")), 3);
    // What remains is the header and line of operation 13 and the plain row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH")), 3);
}

TEST_P(KorChDb, RenumberingMovesTheWholeOperationOrNothing)
{
    MakeOperation({1, 2, 3});
    // Header and three lines make the four rows counted next. The number is stored twice in the
    // header, so OPER has to change along with F_OPERS.
    RenumberOperation(TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("  15"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15'")), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OPER FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM=0")), QStringLiteral("15"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 0);
    // To a number another operation has: refused, nothing moves.
    EXPECT_EQ(MessageOf([&] { RenumberOperation(TKorChAccess{}, QStringLiteral("  15"), QStringLiteral("  13")); }),
              QStringLiteral("Такой номер типовой операции уже есть"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15'")), 4);
    // The refused renumbering leaves the target as it was too: header and one line.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  13'")), 2);
    // A line is never added to an operation no longer there.
    EXPECT_EQ(MessageOf([&] { InsertLineAt(TKorChAccess{}, QStringLiteral("  12"), 2, QString()); }),
              QStringLiteral("Такой операции не существует"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 0);
}

TEST_P(KorChDb, AnOperationCopiedUnderANewNumber)
{
    MakeOperation({1, 2});
    struct Case {
        const char* typed;
        const char* result;  // the number taken, or the message
    } cases[] = {
        {"", "Номер типовой операции не должен быть пустым"},
        {"   ", "Номер типовой операции не должен быть пустым"},
        {"12", "Типовая операция с таким номером уже существует"},
        {"  12", "Типовая операция с таким номером уже существует"},
        {"15", "  15"},
        {"1A", "1A"},
    };
    for (const Case& c : cases) {
        QString result;
        // The typed number is brought to its stored form before it is looked for, so "12" and "
        // 12" both meet the existing operation, and "15" comes back as "  15".
        const QString message = MessageOf([&] { result = CheckNewOperNumber(QString::fromUtf8(c.typed), 4); });
        // MessageOf gives "no error" when nothing is thrown; then the returned number is compared,
        // otherwise the message.
        EXPECT_EQ(message == u"no error" ? result : message, QString::fromUtf8(c.result)) << c.typed;
    }
    CopyOperation(nullptr, TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("  15"));
    EXPECT_EQ(Lines("  15"), Lines("  12"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OPER FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM=0")), QStringLiteral("15"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMMENT FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM=0")), QStringLiteral("Двенадцатая"));
    // Header and both lines carry the group over to the copy.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15' AND GRP='01'")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 3);
    // Under a number another operation has: refused, nothing written.
    const int rows = Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH"));
    EXPECT_EQ(MessageOf([&] { CopyOperation(nullptr, TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("  13")); }),
              QStringLiteral("Типовая операция с таким номером уже существует"));
    // The count over the whole table would also show a row written under some other number.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH")), rows);
}

TEST_P(KorChDb, ACopyFailingHalfWayLeavesNothing)
{
    MakeOperation({1, 2, 3});
    // The second line's insert fails on the server.
    if (ServerKind() == 4)
        Exec(QStringLiteral("CREATE TRIGGER T_KOR_CH_FAIL FOR T_KOR_CH BEFORE INSERT AS BEGIN "
                            "IF (NEW.F_OPERS = '  15' AND NEW.F_NOM = 2) THEN NEW.F_NOM = 1 / 0; END"));
    else
        Exec(QStringLiteral("CREATE TRIGGER T_KOR_CH_FAIL BEFORE INSERT ON T_KOR_CH "
                            "WHEN NEW.F_OPERS = '  15' AND NEW.F_NOM = 2 BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // The servers word the failure differently, so the test asks only that some error reaches the
    // caller.
    EXPECT_NE(MessageOf([&] { CopyOperation(nullptr, TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("  15")); }),
              QStringLiteral("no error"));
    // There is no condition on F_NOM, so a header left behind without its lines would be counted
    // as well.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15'")), 0);
    EXPECT_EQ(Lines("  12"), QStringLiteral("1:строка 1,2:строка 2,3:строка 3"));
}

TEST_P(KorChDb, OnlyAnAdministratorSetsTheGroupOfAnOperation)
{
    MakeOperation({1, 2});
    {
        // The scope has a block of its own, so the ordinary kind has ended before the
        // administrator's begins below.
        UserKindScope ordinary(ukOrdinary);
        EXPECT_EQ(MessageOf([] { SetOperationGroup(TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("02")); }),
                  QStringLiteral("Команда доступна только администратору"));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12' AND GRP='01'")), 3);
    UserKindScope admin(ukAdministrator);
    SetOperationGroup(TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("02"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12' AND GRP='02'")), 3);
    // "<нет>": one blank, no group.
    SetOperationGroup(TKorChAccess{}, QStringLiteral("  12"), QString());
    // In SQL a comparison with NULL is not true, so this counts only rows holding blanks. A group
    // cleared to NULL would give 0 here, unlike a line inserted without a group, which is expected
    // to be null.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12' AND TRIM(GRP)=''")), 3);
    // A group outside an operator's own is refused.
    EXPECT_EQ(MessageOf([&] { SetOperationGroup(Restricted("01"), QStringLiteral("  12"), QStringLiteral("02")); }),
              QStringLiteral("Группа операций \"02\" недоступна пользователю"));
}

TEST_P(KorChDb, TheQueriesOfTheHandlers)
{
    MakeOperation({1, 2, 5});
    EXPECT_EQ(CountOperationLines(QStringLiteral("  12")), 3);
    EXPECT_EQ(CountOperationRows(QStringLiteral("12"), QStringLiteral("  12")), 4);
    EXPECT_EQ(CountOperationRows(QStringLiteral("77"), QStringLiteral("  77")), 0);
    EXPECT_EQ(MaxOperationLine(QStringLiteral("  12")), 5);
    EXPECT_EQ(MaxOperationLine(QStringLiteral("  77")), 0);
    EXPECT_TRUE(OperationHasLine(QStringLiteral("  12"), 2));
    EXPECT_FALSE(OperationHasLine(QStringLiteral("  12"), 3));
    // An operation's group is read by its number, and the name likewise; an unknown operation has
    // an empty name.
    EXPECT_EQ(OperationGroup(QStringLiteral("  13")), QStringLiteral("02"));
    EXPECT_EQ(OperationName(QStringLiteral("  12")).trimmed(), QStringLiteral("Двенадцатая"));
    EXPECT_EQ(OperationName(QStringLiteral("  77")), QString());
}

// The handlers of the window over a table of KOR_CH, without a window.
class KorChHandlers : public KorChDb {
protected:
    // Wires the handlers the way the window does: an event of the table goes to com, whose
    // functions pass it to cargo. The hook is set before the table opens, and the two field
    // pointers of cargo are looked up after it. A test must call MakeOperation first, since the
    // table has to exist.
    void Open()
    {
        table = std::make_unique<TXTable>();
        table->SetTblInfo(Info(QStringLiteral("KOR_CH")));
        // Every field reaches the handlers, as the window's set-up marks them.
        for (const auto& f : const_cast<TTblInfo&>(table->TblInfo()).Fields) f->HandlerMarks[0] = f->HandlerMarks[1] = true;
        com = std::make_unique<TTfCom>();
        cargo = std::make_unique<TKorSprCargo>(table.get());
        cargo->OwnCom = com.get();
        cargo->OperFieldName = QStringLiteral("OPER");
        // The lambdas hold a bare pointer, so cargo has to outlive every event the table can still
        // raise.
        TKorSprCargo* c = cargo.get();
        com->OnFieldValidate = [c](TField& f) { c->DoFieldValidate(f); };
        com->OnFieldChange = [c](TField& f) { c->DoFieldChange(f); };
        com->BeforePost = [c](TDataSet& d) { c->DoBeforePost(d); };
        com->HookTable(*table);
        table->Open();
        cargo->OperField = &table->FieldByName(QStringLiteral("OPER"));
        cargo->OpersField = &table->FieldByName(QStringLiteral("F_OPERS"));
    }
    // Walks from the first row to the one wanted. A null F_OPERS reads as an empty string, so
    // To("", 0) finds the plain row. FAIL leaves only this helper, and the calling test goes on
    // from the end of the table.
    void To(const char* number, int line)
    {
        for (table->First(); !table->Eof(); table->Next())
            if (table->FieldByName(QStringLiteral("F_OPERS")).AsString() == QString::fromLatin1(number) &&
                table->FieldByName(QStringLiteral("F_NOM")).AsInteger() == line)
                return;
        FAIL() << number << " " << line;
    }
    // Assigning the value runs the hooked checks, and the answer is the message of a refusal or
    // "no error". The field must be given by its server name.
    QString Set(const char* field, const QString& value)
    {
        return MessageOf([&] { table->FieldByName(QString::fromLatin1(field)).SetAsString(value); });
    }
    // The table closes and goes first, while the objects its events lead to still exist. Next goes
    // cargo, which points to com, and com last.
    void TearDown() override
    {
        if (table) table->Close();
        table.reset();
        cargo.reset();
        com.reset();
        KorChDb::TearDown();
    }
    ScriptedPrompts prompts;
    std::unique_ptr<TXTable> table;
    std::unique_ptr<TTfCom> com;
    std::unique_ptr<TKorSprCargo> cargo;
};

TEST_P(KorChHandlers, TheFieldsOfAHeaderALineAndAPlainRow)
{
    MakeOperation({1, 2, 3});
    Open();
    To("  12", 0);
    table->Edit();
    struct Case {
        const char* field;
        const char16_t* value;
        const char16_t* message;
    } header[] = {
        {"V_DBT", u"60", KorChText::NotForHeader},   {"ANALIT", u"*", KorChText::NotForHeader},
        {"CONTROL", u"+", KorChText::NotForHeader},  {"GRP", u"03", KorChText::NotForHeader},
        {"COMMENT", u"Новое имя", nullptr},          {"OPER", u"", KorChText::EmptyNumber},
        {"OPER", u"13", KorChText::NumberTaken},
    };
    // A null message marks a value that must be accepted. The header refuses everything that
    // belongs to the lines, and 13 is refused because another operation has it.
    for (const Case& c : header)
        EXPECT_EQ(Set(c.field, QString::fromUtf16(c.value)), c.message ? QString::fromUtf16(c.message) : QStringLiteral("no error"))
            << c.field;
    table->Cancel();
    To("  12", 2);
    table->Edit();
    // Three wrong line numbers get three messages of their own: 3 is held by another line, 0
    // belongs to the header and -1 is below both. A line also refuses a number in OPER, which only
    // the header holds.
    const Case line[] = {
        {"CONTROL", u"x", KorChText::ControlValues}, {"CONTROL", u"-", nullptr},
        {"NOM_STR", u"3", KorChText::LineNumberRepeated}, {"NOM_STR", u"0", KorChText::LineNumberZero},
        {"NOM_STR", u"-1", KorChText::LineNumberPositive}, {"V_DBT", u"*", nullptr}, {"OPER", u"77", KorChText::NumberOnlyInHeader},
    };
    for (const Case& c : line) {
        // The cases name the field by its alias, while FieldByName needs F_NOM.
        const char* f = QByteArray(c.field) == "NOM_STR" ? "F_NOM" : c.field;
        EXPECT_EQ(Set(f, QString::fromUtf16(c.value)), c.message ? QString::fromUtf16(c.message) : QStringLiteral("no error"))
            << c.field << " " << QString::fromUtf16(c.value).toStdString();
    }
    table->Cancel();
    // A plain row takes no split flag and no line number.
    To("", 0);
    table->Edit();
    EXPECT_EQ(Set("ANALIT", QStringLiteral("<")), QString::fromUtf16(KorChText::AnalitOnlyLines));
    EXPECT_EQ(Set("F_NOM", QStringLiteral("4")), QString::fromUtf16(KorChText::LineNumberOnlyLines));
    table->Cancel();
    // Each edit was cancelled, so the accepted values have not reached the server either.
    EXPECT_EQ(Lines("  12"), QStringLiteral("1:строка 1,2:строка 2,3:строка 3"));
}

TEST_P(KorChHandlers, ANumberTypedIntoANewRowMakesAHeaderOrTheNextLine)
{
    MakeOperation({1, 2, 3});
    Open();
    // A new operation: its header.
    table->Append();
    // No operation 20 exists, so the row stays in entry as the header to be. The handler fills
    // F_OPERS and also rewrites the typed OPER to its aligned form.
    table->FieldByName(QStringLiteral("OPER")).SetAsString(QStringLiteral("20"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("F_OPERS")).AsString(), QStringLiteral("  20"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("OPER")).AsString(), QStringLiteral("  20"));
    table->FieldByName(QStringLiteral("COMMENT")).SetAsString(QStringLiteral("Двадцатая"));
    // Until this call the header exists only in the table's buffer; the name typed above is saved
    // with it.
    table->Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMMENT FROM T_KOR_CH WHERE F_OPERS='  20' AND F_NOM=0")), QStringLiteral("Двадцатая"));
    // An existing one: its line 4, posted at once, with the operation's group.
    table->Append();
    // The number alone decides: as operation 12 exists, the new row becomes its next line, 3 + 1 =
    // 4, and is written within this assignment. No Post follows, which is why the state is already
    // dsBrowse.
    table->FieldByName(QStringLiteral("OPER")).SetAsString(QStringLiteral("12"));
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(Lines("  12"), QStringLiteral("1:строка 1,2:строка 2,3:строка 3,4:"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GRP FROM T_KOR_CH WHERE F_OPERS='  12' AND F_NOM=4")), QStringLiteral("01"));
    // The typed number moves to F_OPERS; OPER is left empty, since it marks a header.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT OPER FROM T_KOR_CH WHERE F_OPERS='  12' AND F_NOM=4")).isEmpty());
}

TEST_P(KorChHandlers, TheHeadersNewNumberMovesTheOperation)
{
    MakeOperation({1, 2, 3});
    Open();
    To("  12", 0);
    table->Edit();
    // The assignment itself moves all four rows on the server, so no Post follows and a Cancel
    // could not take it back.
    table->FieldByName(QStringLiteral("OPER")).SetAsString(QStringLiteral("15"));
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15'")), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 0);
    // The cursor stands on the same header after the move, now under its new number.
    EXPECT_EQ(table->FieldByName(QStringLiteral("OPER")).AsString(), QStringLiteral("  15"));
}

// KorChDb runs on the servers of kBothServers; the tests with several processes have a list of
// their own below.
INSTANTIATE_TEST_SUITE_P(Drivers, KorChDb, kBothServers, XTableDriverName);

// Run only as a child of the test below: inserts lines after line 1 of operation 12, or
// renumbers it to 15.
TEST(KorChChild, DISABLED_Write)
{
    // The parent hands over the database, the driver and the work through the environment. Run by
    // hand without them, the test stops at the check of the file name.
    const QString file = qEnvironmentVariable("TRAMIN_KOR_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_KOR_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    const bool firebird = driver.startsWith(QStringLiteral("Firebird"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, file, driver));
    TTblInfo info;
    DescribeKorCh(info, firebird ? 4 : 0);
    // The description names the parent's database, XTEST; the child has opened its own connection,
    // so the name is replaced before any write.
    info.Database = db.DatabaseName;
    int done = 0, refused = 0;
    const QString work = qEnvironmentVariable("TRAMIN_KOR_WORK");
    if (work.startsWith(u"copy")) {
        try {
            // The work "copy12" carries the source number after its first four letters: mid(4)
            // gives "12", and two blanks make it "  12".
            CopyOperation(&info, TKorChAccess{}, QStringLiteral("  ") + work.mid(4), QStringLiteral("  15"));
            ++done;
        } catch (const Exception& e) {
            // Only the message about a number already taken counts as a refusal; anything else,
            // such as a lock error, fails the child.
            ASSERT_EQ(e.Message(), QStringLiteral("Типовая операция с таким номером уже существует"));
            ++refused;
        }
    } else if (work == u"renumber") {
        RenumberOperation(&info, TKorChAccess{}, QStringLiteral("  12"), QStringLiteral("  15"));
        ++done;
    } else {
        for (int i = 0; i < 10; ++i) {
            try {
                InsertLineAt(&info, TKorChAccess{}, QStringLiteral("  12"), 2, QString());
                ++done;
            } catch (const Exception& e) {
                ASSERT_EQ(e.Message(), QStringLiteral("Такой операции не существует"));
                ++refused;
            }
        }
    }
    // The parent searches the output for this exact text, so the wording here and in its checks
    // must change together.
    printf("writes done: %d refused: %d\n", done, refused);
}

class KorChTwoUsers : public ServerSkipping<KorChDb> {
protected:
    // The children, each with its work, run at once; their outputs.
    QStringList RunChildren(const QStringList& works)
    {
        // All children are started in the first loop and awaited in the second. Waiting inside the
        // first would run them one after another, and their writes would never meet.
        std::vector<std::unique_ptr<QProcess>> children;
        for (const QString& work : works) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TRAMIN_KOR_DB"), db->Location());
            env.insert(QStringLiteral("TRAMIN_KOR_DRIVER"), TestDriverName(GetParam()));
            env.insert(QStringLiteral("TRAMIN_KOR_WORK"), work);
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            // The child is this same test program, told to run the one disabled test. That gives
            // each user a process and connection of its own.
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=KorChChild.DISABLED_Write"), QStringLiteral("--gtest_also_run_disabled_tests")});
            children.push_back(std::move(child));
        }
        QStringList outs;
        for (auto& child : children) {
            const QString out = QString::fromUtf8(FinishChild(*child, 240000));
            // A child's failed check shows up here, so a wrong message in it fails the parent's
            // test too.
            EXPECT_TRUE(ChildPassed(*child, out));
            outs << out;
        }
        return outs;
    }
    // The line numbers of the operation are 1 to n, each once.
    void ExpectNumberedOnce(const char* number, int n)
    {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='%1' AND F_NOM>0").arg(QLatin1String(number))), n);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT F_NOM) FROM T_KOR_CH WHERE F_OPERS='%1' AND F_NOM>0").arg(QLatin1String(number))), n);
        EXPECT_EQ(Count(QStringLiteral("SELECT MAX(F_NOM) FROM T_KOR_CH WHERE F_OPERS='%1'").arg(QLatin1String(number))), n);
    }
};

TEST_P(KorChTwoUsers, TwoUsersInsertingLinesIntoOneOperationKeepTheNumbersUnique)
{
    MakeOperation({1, 2, 3});
    const QStringList outs = RunChildren({QStringLiteral("lines"), QStringLiteral("lines")});
    // Both children must finish all ten insertions. Waiting for the other user is allowed, but
    // giving up is not.
    for (const QString& out : outs) EXPECT_TRUE(out.contains(QStringLiteral("writes done: 10 refused: 0"))) << out.toStdString();
    // Three lines at the start and two times ten new ones make 23.
    ExpectNumberedOnce("  12", 23);
    // The first and last lines stay where they were.
    EXPECT_EQ(Lines("  12").section(u',', 0, 0), QStringLiteral("1:строка 1"));
    EXPECT_EQ(Lines("  12").section(u',', -2), QStringLiteral("22:строка 2,23:строка 3"));
}

TEST_P(KorChTwoUsers, ALineAddedWhileTheOperationIsRenumberedGoesWithItOrNowhere)
{
    MakeOperation({1, 2, 3});
    // The outputs are not compared, since either child may come first. Lines inserted before the
    // renumbering move with the operation, and later ones are refused.
    RunChildren({QStringLiteral("renumber"), QStringLiteral("lines")});
    // A row left under 12 would mean that an insertion slipped in between the check for the
    // operation and the move.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 0);
    const int lines = Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM>0"));
    EXPECT_GE(lines, 3);
    // How many lines got in depends on timing, but their numbers must still run without gaps or
    // repeats.
    ExpectNumberedOnce("  15", lines);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OPER FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM=0")), QStringLiteral("15"));
}

TEST_P(KorChTwoUsers, TwoOperationsCopiedUnderOneNumberAtOnceMakeOneOperation)
{
    MakeOperation({1, 2, 3});
    // The sources differ in length, three lines against one, so the result shows which copy won.
    const QStringList outs = RunChildren({QStringLiteral("copy12"), QStringLiteral("copy13")});
    // The outputs are joined and searched as one text, because it does not matter which child
    // succeeded: one must write and the other must be refused.
    EXPECT_EQ(outs.join(u'|').count(QStringLiteral("writes done: 1 refused: 0")), 1) << outs.join(u'|').toStdString();
    EXPECT_EQ(outs.join(u'|').count(QStringLiteral("writes done: 0 refused: 1")), 1) << outs.join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM=0")), 1);
    // Whole: the lines of the one copied, none of the other.
    const int lines = Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  15' AND F_NOM>0"));
    // 3 lines mean operation 12 was copied and 1 means 13. Any other number would be a mixture or
    // an incomplete copy.
    EXPECT_TRUE(lines == 3 || lines == 1) << lines;
    // Both sources keep all their rows: a header with three lines, and a header with one.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  12'")), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS='  13'")), 2);
}

// These tests also run against FirebirdServer, which the other suites do not name.
INSTANTIATE_TEST_SUITE_P(Servers, KorChTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer), XTableDriverName);
TEST_P(KorChHandlers, TheInsertRequestOfTheCorrespondenceKindOnly)
{
    MakeOperation({1, 2});
    Open();
    struct Case {
        const char* kind;
        bool inserting;
        const char* expected;
    } cases[] = {
        {"other", false, "1:строка 1,2:строка 2"},
        {"CORR_SPR", true, "1:строка 1,2:строка 2"},
        {" corr_spr ", false, "1:строка 1,2:,3:строка 2"},
        {"Corr_Spr", false, "1:строка 1,2:,3:,4:строка 2"},
    };
    for (const Case& c : cases) {
        To("  12", 1);
        // A row already being entered blocks the request, even for the right kind.
        if (c.inserting) table->Append();
        InsertOperLine(*table, QString::fromLatin1(c.kind));
        if (c.inserting) table->Cancel();
        EXPECT_EQ(Lines("  12"), QString::fromUtf8(c.expected)) << c.kind;
    }
    // The cursor stands on the new line.
    EXPECT_EQ(table->FieldByName(QStringLiteral("F_NOM")).AsInteger(), 2);
}

TEST_P(KorChHandlers, TheSplitFlagFollowsTheAccountsAndAReferenceNeedsItsType)
{
    TTblInfo chart;
    Describe(chart, QStringLiteral("PLAN_CH"));
    AddField(chart, "CH", 1, 8);
    AddField(chart, "ANAL_CODE", 1, 8);
    MakeTable(chart, {{QStringLiteral("60"), QStringLiteral("пар")}, {QStringLiteral("51"), QVariant()}, {QStringLiteral("26"), QVariant()}});
    MakeOperation({1});
    Open();
    To("  12", 1);
    table->Edit();
    EXPECT_EQ(Set("ANALIT", QStringLiteral("*")), QString::fromUtf16(KorChText::CreditNotAnalytic));
    // ">" asks for the credit side and "*" for both, so both fail on account 51, while "<" asks
    // for the debit side alone and passes.
    EXPECT_EQ(Set("ANALIT", QStringLiteral(">")), QString::fromUtf16(KorChText::CreditNotAnalytic));
    EXPECT_EQ(Set("ANALIT", QStringLiteral("<")), QStringLiteral("no error"));
    // The debit account loses its analytics: so does the flag.
    EXPECT_EQ(Set("V_DBT", QStringLiteral("26")), QStringLiteral("no error"));
    // The flag "<" rested on account 60 in debit; with 26 there it is emptied by the change of
    // account, without a message.
    EXPECT_EQ(table->FieldByName(QStringLiteral("ANALIT")).AsString(), QString());
    EXPECT_EQ(Set("V_DBT", QStringLiteral("60")), QStringLiteral("no error"));
    EXPECT_EQ(Set("C_KRT", QStringLiteral("60")), QStringLiteral("no error"));
    EXPECT_EQ(Set("ANALIT", QStringLiteral("*")), QStringLiteral("no error"));
    // "*" keeps the side that still has analytics, and no side at all when neither has.
    EXPECT_EQ(Set("V_DBT", QStringLiteral("26")), QStringLiteral("no error"));
    // Debit is now 26 and credit still 60, so "*" shrinks to the credit side's ">".
    EXPECT_EQ(table->FieldByName(QStringLiteral("ANALIT")).AsString(), QStringLiteral(">"));
    EXPECT_EQ(Set("C_KRT", QStringLiteral("51")), QStringLiteral("no error"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("ANALIT")).AsString(), QString());
    // A document number without a type is refused with the message and left empty.
    prompts.Answer(mrOk);
    // This refusal comes as a prompt and not as an exception, so Set reports no error and the
    // empty field below is the real proof.
    EXPECT_EQ(Set("NOM_D", QStringLiteral("15")), QStringLiteral("no error"));
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("Сначала введите тип документа"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("NOM_D")).AsString(), QString());
    // A new type clears the number and the identifier.
    table->FieldByName(QStringLiteral("NOM_D")).SetAsString(QString());
    table->FieldByName(QStringLiteral("ID_D")).SetAsInteger(7);
    EXPECT_EQ(Set("TIP", QStringLiteral("3")), QStringLiteral("no error"));
    // Typing the document's type sets the identifier from 7 back to nothing, as it belonged to a
    // document of the earlier type.
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID_D")).AsInteger(), 0);
    table->Cancel();
}

TEST_P(KorChHandlers, TheFormulaOfALineInTheConstructor)
{
    MakeOperation({1, 2, 3, 5});
    Open();
    struct Built {
        int kind = -1;
        QString caption;
        bool p2 = false, p3 = false, requisite = false;
    } built;
    QString answer;
    // Takes the place of the constructor's window. It notes what it was called with, tries which
    // names the prepared evaluator understands, then leaves the answer as the text and returns
    // true, as if the user had confirmed it.
    SetExprBuilder([&](TEvaluate& ev, int kind, const QString& caption) {
        built.kind = kind;
        built.caption = caption;
        auto compiles = [&](const char16_t* text) { return MessageOf([&] { ev.CalcText(QString::fromUtf16(text)); }) == u"no error"; };
        built.p2 = compiles(u"п2 + p1");
        built.p3 = compiles(u"п3");
        built.requisite = compiles(u"СУММА");
        ev.SetText(answer);
        return true;
    });
    std::unique_ptr<QString> column;
    // The step reads column by reference, so it must be removed before the test returns. A null
    // column stands for no selection.
    KorChSteps().SelectedColumn = [&](TTfCom&) { return column ? *column : QString(); };
    To("  12", 3);
    // The sum's formula: a number, the lines before the current one only.
    answer = QStringLiteral("п1+п2");
    cargo->DoCustButtonClick(*com, QStringLiteral("FORMULA"));
    EXPECT_EQ(built.kind, 0);
    EXPECT_EQ(built.caption, QStringLiteral("Формула для расчета суммы проводки"));
    EXPECT_TRUE(built.p2);
    EXPECT_FALSE(built.p3);
    EXPECT_TRUE(built.requisite);
    EXPECT_EQ(table->FieldByName(QStringLiteral("FORMULA")).AsString(), QStringLiteral("п1+п2"));
    // Saves the first formula, so the refused one below has a stored value to leave alone.
    table->Post();
    // Longer than the field: refused, the formula kept.
    answer = QStringLiteral("п1+п2+п1+п2+п1");
    prompts.Answer(mrOk, QStringLiteral("Формула слишком длинная для записи в поле"));
    // The answer has 14 characters and FORMULA holds 12.
    cargo->DoCustButtonClick(*com, QStringLiteral("FORMULA"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("FORMULA")).AsString(), QStringLiteral("п1+п2"));
    // The selected analytic's column: any result, its own caption.
    column = std::make_unique<QString>(QStringLiteral("DFORMULA2"));
    answer = QStringLiteral("'ОТДЕЛ'");
    // The button is the same, but the selected column decides the target: DFORMULA2 gives kind 7
    // and a caption with the analytic's number, 2, and the text goes into that column.
    cargo->DoCustButtonClick(*com, QStringLiteral("FORMULA"));
    EXPECT_EQ(built.kind, 7);
    EXPECT_EQ(built.caption, QStringLiteral("Формула для 2-й аналитики по дебету"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("DFORMULA2")).AsString(), QStringLiteral("'ОТДЕЛ'"));
    table->Cancel();
    // A header takes no formula.
    To("  12", 0);
    prompts.Answer(mrOk, QStringLiteral("Расчетные формулы вводятся только"));
    cargo->DoCustButtonClick(*com, QStringLiteral("FORMULA"));
    EXPECT_TRUE(prompts.AllAnswered());
    // Both hooks are shared by the whole program and refer to this test's local variables, so
    // leaving them set would let a later test call into variables that are gone.
    KorChSteps().SelectedColumn = nullptr;
    SetExprBuilder(nullptr);
}

TEST_P(KorChHandlers, APlainRowDuplicatedAndTheCommandsRefusals)
{
    MakeOperation({1});
    Open();
    To("", 0);
    // Firebird's unique index admits one row of a NULL number and line 0: the copy is refused
    // with the table's message and nothing is left half-entered.
    const bool firebird = ServerKind() == 4;
    if (firebird) prompts.Answer(mrOk, QStringLiteral("Нарушение уникальности индекса"));
    cargo->DoCustButtonClick(*com, QStringLiteral("DOUBLE"));
    EXPECT_EQ(table->State(), dsBrowse);
    const int plain = firebird ? 1 : 2;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH WHERE F_OPERS IS NULL AND COMMENT='пара' AND V_DBT='60' AND C_KRT='51'")), plain);
    struct Case {
        const char* command;
        bool editing;
        const char* message;
    } cases[] = {
        {"GROUPER", true, "Сохраните запись перед установкой или изменением группы."},
        {"MNEM", false, "Мнемоника вместо счета вводится только\nв смысловые строки типовой операции"},
        {"FORMULA", false, "Расчетные формулы вводятся только\nв смысловые строки типовых операций"},
    };
    // Each command is tried on the header of operation 12. The group command is refused because
    // the row is being edited, the other two because a header takes neither a mnemonic nor a
    // formula.
    for (const Case& c : cases) {
        To("  12", 0);
        if (c.editing) table->Edit();
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        cargo->DoCustButtonClick(*com, QString::fromLatin1(c.command));
        // Checks that the prepared answer was used, so a command that did nothing and stayed
        // silent would fail.
        EXPECT_TRUE(prompts.AllAnswered()) << c.command;
        if (c.editing) table->Cancel();
    }
    // A line without the account's column chosen.
    To("  12", 1);
    prompts.Answer(mrOk, QStringLiteral("Сначала выберите колонку таблицы\nс дебетовым или кредитовым счетом"));
    cargo->DoCustButtonClick(*com, QStringLiteral("MNEM"));
    EXPECT_TRUE(prompts.AllAnswered());
    // Two rows of operation 12, two of 13 and the plain rows: the refused commands have added and
    // removed nothing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_KOR_CH")), 4 + plain);
}

// Only here are the handler tests given their servers, so a TEST_P added to this class runs on
// both without further setting up.
INSTANTIATE_TEST_SUITE_P(Drivers, KorChHandlers, kBothServers, XTableDriverName);

}  // namespace
