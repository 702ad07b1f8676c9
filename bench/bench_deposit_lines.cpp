// The lines of a new deposit statement prepared from a payroll statement of many lines, the
// names of the staff filled in: compared with one plain SELECT that joins the same lines to
// KADRY, in the same run. The prepared side must stay within two times the plain one (one
// query for the names, none per line).
//
//   bench_deposit_lines [lines]

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "documents/cash_orders.h"
#include "documents/doc_view.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The alias and the field name get the same text, so the description and the SQL below use one
// name for a column. The subtype comes last, after the decimals: "ID", 0, 0, 0, 11 sets subtype
// 11, while "SUM_D", 0, 15, 2 sets length 15 and two decimals.
TTblField* Field(TTblInfo& info, const char* name, int kind, int length = 0, int decimals = 0, int subtype = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = QLatin1String(name);
    f->Kind = quint8(kind);
    f->SubType = quint8(subtype);
    f->Length = length;
    f->Decimals = decimals;
    return f;
}

// Makes the real table and then stores the description, both from the same TTblInfo, so columns
// and dictionary cannot differ. The database in info.Database and the table manager's store must
// be set up before the first call.
void Describe(TTblInfo& info)
{
    TTable t;
    t.DatabaseName = info.Database;
    t.TableName = info.PhysicalName;
    info.FillFieldDefs(t.FieldDefs());
    info.FillIndexDefs(t.IndexDefs());
    t.CreateTable();
    GetTblMan()->SaveTblInfo(info, false);
}

// The place is looked up again by its group@name key after it is added, so the pointer returned is
// the one the array itself finds: group "DOC" and name "ID" give DOC@ID.
TMesto* Place(TMasOb& array, const char* group, const char* name, const TMValue& value)
{
    array.AddMesto(new TMesto(TMName(QString(), QLatin1String(name), QString(), QString(), QLatin1String(group), QString(), QString()), 0, 0));
    TMesto* m = array.FindMesto(QLatin1String(group) + u'@' + QLatin1String(name));
    m->Value = value;
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    // Give 1 or more: the recursive query below yields its first row even when the limit is 0, and
    // the row counts checked later would then not match.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000;
    try {
        BenchDatabase b(QStringLiteral("TRAMIN"));
        const QString tblman = b.dir.filePath(QStringLiteral("TBLMAN.DAT"));
        {
            // The empty store is written and closed inside this block, before the table manager is
            // pointed at the same file.
            TConfigBase store;
            store.Create(tblman);
            store.SetSign(2, QStringLiteral("TB"));
            store.Close();
        }
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        TTblInfo l;
        l.Alias = l.PhysicalName = QStringLiteral("VED_L");
        l.Database = QStringLiteral("TRAMIN");
        // The order of these fields is the column order of VED_L. The INSERT below names no
        // columns and fills them by position, so a field added or moved here must be moved there
        // too.
        Field(l, "ID", 0, 0, 0, 11);
        Field(l, "TIP_D", 0, 0, 0, 11);
        Field(l, "ID_D", 0, 0, 0, 11);
        Field(l, "N_PP", 0, 0, 0, 11);
        Field(l, "TAB_N", 1, 10);
        Field(l, "FULLNAME", 1, 60);
        Field(l, "SUM_D", 0, 15, 2);
        Field(l, "OPLATA", 0, 15, 2);
        Field(l, "SUM_DEP", 0, 15, 2);
        Field(l, "GM_RAS", 1, 6);
        TTblIndex* pk = l.Indexes.Add();
        pk->Name = QStringLiteral("VED_L_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        Describe(l);
        // KADRY is described without an index, so both sides look up TAB_N in the same unindexed
        // table.
        TTblInfo k;
        k.Alias = k.PhysicalName = QStringLiteral("KADRY");
        k.Database = QStringLiteral("TRAMIN");
        Field(k, "TAB_N", 1, 10);
        Field(k, "FAMALY", 1, 40);
        Field(k, "IMY_OT", 1, 40);
        Describe(k);
        // VEDOM gets no rows. It only gives the statement's array a table to stand on; the
        // document's id and type come from the places set in input().
        TTblInfo v;
        v.Alias = v.PhysicalName = QStringLiteral("VEDOM");
        v.Database = QStringLiteral("TRAMIN");
        Field(v, "ID", 0, 0, 0, 11);
        Describe(v);
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO VED_L SELECT X, 40, 7, X, printf('%05d', X), '', 1000, 400, 600, '' FROM C")
                         .arg(lines));
        // The same five-digit format gives each line exactly one person. Each surname begins with
        // Ф, the letter that prepare() counts by.
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO KADRY SELECT printf('%05d', X), 'Фамилия' || X, 'Имя Отчество' FROM C")
                         .arg(lines));
        // The answer is VED_L whatever document type is asked about, as this is the only table of
        // lines here.
        CashOrderSteps().LinesTableAliasOfDocType = [](qint32) { return QStringLiteral("VED_L"); };

        // Declared ahead of the inputs because their arrays keep its address; it has to outlive
        // them.
        TXTable vedom;
        vedom.SetTblAlias(QStringLiteral("VEDOM"));
        // The statement's array and the form that asks for the new document stand before the
        // preparing starts, as they do in the program (their places' groups are looked for in
        // the places store, which the bench has none of: a walk of the working folder).
        struct TInput {
            // The request points into form, both at the array and at one of its places, so the
            // three live in one heap object whose address does not change. The request is declared
            // last and so is destroyed before the arrays.
            TMasOb array, form;
            TTriDok request;
        };
        const auto input = [&] {
            auto in = std::make_unique<TInput>();
            Place(in->array, "DOC", "ID", TMValue(7));
            Place(in->array, "DOC", "TYP_D", TMValue(40));
            Place(in->array, "_FIELDS", "GM_RAS", TMValue(QStringLiteral("202405")));
            in->array.SetDataSet(&vedom);
            in->request.Place = Place(in->form, "DEP", "DOC_NOM", TMValue(QString()));
            in->request.Array = &in->form;
            in->request.Type = 41;
            return in;
        };
        // The lines prepared, read through and let go.
        const auto prepare = [&](std::unique_ptr<TInput>& in) -> int {
            // An input serves for one call: it is taken by reference and released before the
            // return, so letting it go counts in the measured time. The local `lines` is the
            // prepared data set and hides the row count of the same name.
            QString caption, prompt;
            CashOrdersFromVedom(in->array, &in->request, caption, prompt);
            int named = 0;
            TDataSet* lines = in->request.Lines;
            if (lines)
                for (lines->First(); !lines->Eof(); lines->Next())
                    named += lines->FieldByName(QStringLiteral("FULLNAME")).AsString().startsWith(u'Ф') ? 1 : 0;
            in.reset();
            return named;
        };
        // Reads through the whole result, so fetching is timed as it is on the prepared side. The
        // LEFT JOIN keeps a line that has no person; such a line would not be counted as named and
        // the check below would show it.
        const auto plain = [&]() -> int {
            TQuery q;
            q.DatabaseName = QStringLiteral("TRAMIN");
            q.SQL = QStringList{QStringLiteral("SELECT l.ID, l.TIP_D, l.ID_D, l.N_PP, l.TAB_N, l.FULLNAME, l.SUM_D, l.OPLATA, l.SUM_DEP, l.GM_RAS, "
                                               "k.FAMALY, k.IMY_OT FROM VED_L l LEFT JOIN KADRY k ON k.TAB_N = l.TAB_N "
                                               "WHERE l.TIP_D = :t AND l.ID_D = :i AND l.SUM_DEP <> 0 ORDER BY l.TAB_N")};
            q.ParamByName(QStringLiteral("t")).SetAsInteger(40);
            q.ParamByName(QStringLiteral("i")).SetAsInteger(7);
            q.Open();
            int named = 0;
            for (q.First(); !q.Eof(); q.Next()) named += q.FieldByName(QStringLiteral("FAMALY")).AsString().isEmpty() ? 0 : 1;
            return named;
        };
        // Warm both, then the better of three runs of each.
        {
            // Both sides must first name every line, otherwise the times would compare unequal
            // work.
            auto in = input();
            BenchSame(QString::number(prepare(in)), QString::number(lines), QStringLiteral("named lines"));
        }
        BenchSame(QString::number(plain()), QString::number(lines), QStringLiteral("joined lines"));
        // The large start value is replaced by the first run. input() is called outside the timed
        // lambda, so building the arrays is not charged to the preparing.
        double prepared = 1e9, joined = 1e9;
        for (int i = 0; i < 3; ++i) {
            auto in = input();
            prepared = std::min(prepared, BenchSeconds([&] { prepare(in); }));
            joined = std::min(joined, BenchSeconds([&] { plain(); }));
        }
        // The floor keeps the division defined when the plain time is next to nothing. 30 ms
        // against 20 ms gives 1.50, within the limit of 2.
        const double ratio = prepared / std::max(joined, 1e-9);
        std::printf("lines %d: prepared %.1f ms, one joined SELECT %.1f ms, ratio %.2f (limit 2)\n", lines, prepared * 1e3,
                    joined * 1e3, ratio);
        BenchTarget(QStringLiteral("deposit lines, %1 lines / one joined SELECT").arg(lines), ratio, 2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return BenchExit();
}
