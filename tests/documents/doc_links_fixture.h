/*
 * Sets up the tables, registers and identifiers that the document link tests run against, and
 * reads rows back as text for comparison. SetUp lets the base fixture prepare the database, then
 * describes and creates the document tables, the register store and the link tables, in that
 * order. Tests insert their book rows with raw SQL, run the link code, and compare what Links,
 * Values or Rows return. The table descriptions, the register list and the link manager are
 * reached through global accessors, so both SetUp and TearDown reset link state to keep one test
 * from seeing another's.
 */
#pragma once
// Document links on each server: the five link tables described (DL_PROPS keeps its value
// under another physical name), the document types 3 "Счет" and 7 "Накладная" kept in the
// registers SCHET_TF and NAKL_TF over the tables SCHET and NAKL, type 9 kept in no register,
// and a counter in place of the new-identifier service.

#include "accounting/doc_types_fixture.h"
#include "documents/doc_links.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_services.h"

#include <QVariantList>

namespace doc_links_test {

// Stands in as the global identifier service for as long as the object lives: the constructor
// installs it and keeps the service it displaced, and the destructor puts that one back. Instances
// must therefore be destroyed in reverse order of creation.
class CountingIds final : public TblServices {
public:
    CountingIds() { previous_ = SetTblServices(this); }
    ~CountingIds() override { SetTblServices(previous_); }
    qint64 NewId(const QString& table, const QString&, const QString&, int count) override
    {
        asked << table;
        // Returns the last number of the requested block. Starting from 100, a kind saved with two
        // properties gets 101, then 102 and 103 for the properties.
        next += count;
        return next;
    }
    qint64 next = 100;
    // Table names in order of request, so a test can check that a parent row got its number before
    // its children.
    QStringList asked;

private:
    TblServices* previous_ = nullptr;
};

class DocLinksTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the tables would be built on a database that isn't ready.
        if (HasFatalFailure()) return;
        ResetDocLinkTables();
        LinkMan().Reset();
        // Type 9 has padded text and a blank register name on purpose: the tests expect it to be
        // reported as the trimmed "Справка" and treated as kept in no register.
        MakeSprDok({{3, QStringLiteral("Счет"), QStringLiteral("SCHET_TF"), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()},
                    {7, QStringLiteral("Накладная"), QStringLiteral("NAKL_TF"), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()},
                    {9, QStringLiteral("  Справка  "), QStringLiteral("  "), QVariant(), QVariant(), 0, QVariant(),
                     QVariant(), QVariant()}});
        // The sums feed the formula tests: document 1 as master and 11 as slave give 150.5 - 100.0
        // = 50.5.
        MakeDocTable("SCHET", {{1, 3, QStringLiteral("С-1"), 150.5}, {2, 3, QStringLiteral("С-2"), 20.0}});
        MakeDocTable("NAKL", {{11, 7, QStringLiteral("Н-11"), 100.0}, {12, 7, QStringLiteral("Н-12"), 7.0}});
        MakeRegisters();
        MakeLinkTables();
    }
    void TearDown() override
    {
        ResetDocLinkTables();
        LinkMan().Reset();
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
        DocTypesTest::TearDown();
    }

    void Describe(TTblInfo& info, const QString& alias, const QString& physical)
    {
        info.Alias = alias;
        info.PhysicalName = physical;
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
    }
    // A register table: ID (DOC@ID), TYP_D, NOM_D (DOC@NOM_D), SUMMA.
    void MakeDocTable(const QString& alias, const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Describe(info, alias, alias);
        AddField(info, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(info, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(info, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(info, "SUMMA", 0, 15, 2);
        MakeTable(info, rows);
    }
    void MakeRegisters()
    {
        const QString store = QStringLiteral("TFMAN.DAT");
        TConfigBase base;
        ASSERT_TRUE(base.Create(store));
        base.SetSign(2, QStringLiteral("TF"));
        for (const auto& [tf, table, title] :
             {std::tuple{"SCHET_TF", "SCHET", "Счета"}, std::tuple{"NAKL_TF", "NAKL", "Накладные"}}) {
            TTfInfo info;
            info.TfAlias = QLatin1String(tf);
            info.TblAlias = QLatin1String(table);
            info.Title = QString::fromUtf8(title);
            info.CanLookup = true;
            info.Save(base, -1, false);
        }
        base.Close();
        GetTfMan()->StoreName = store;
        // Makes the manager read its list again, now from the store just written.
        GetTfMan()->ListLoaded = false;
    }
    void MakeLinkTables()
    {
        // ID goes in first in each link table; one test relies on this when it renames the alias
        // of field 0 of DL_LINKS.
        auto id = [](TTblInfo& info) { AddField(info, "ID", 0, 0, 0, {}, 11); };
        TTblInfo types;
        Describe(types, "DL_TYPES_SPR", "DL_TYPES_SPR");
        id(types);
        AddField(types, "NAME", 1, 60);
        AddField(types, "LINK_TYPE", 0, 0, 0, {}, 11);
        AddField(types, "CONTROL_LEVEL", 0, 0, 0, {}, 12);
        AddField(types, "AUTO_SAVE", 0, 0, 0, {}, 12);
        AddField(types, "OWNER_ID", 0, 0, 0, {}, 11);
        MakeTable(types, {});
        TTblInfo kinds;
        Describe(kinds, "DL_LINKS_SPR", "DL_LINKS_SPR");
        id(kinds);
        AddField(kinds, "LINK_ID", 0, 0, 0, {}, 11);
        AddField(kinds, "MASTER_TYPE", 0, 0, 0, {}, 11);
        AddField(kinds, "SLAVE_TYPE", 0, 0, 0, {}, 11);
        AddField(kinds, "DESCRIPTION", 1, 60);
        AddField(kinds, "AUTO_SAVE", 0, 0, 0, {}, 12);
        AddField(kinds, "STATE", 0, 0, 0, {}, 11);
        MakeTable(kinds, {});
        TTblInfo props;
        Describe(props, "DL_PROPS_SPR", "DL_PROPS_SPR");
        id(props);
        AddField(props, "LINK_ID_EX", 0, 0, 0, {}, 11);
        AddField(props, "NAME", 1, 40);
        AddField(props, "DESCRIPTION", 1, 60);
        AddField(props, "FORMULA", 1, 200);
        MakeTable(props, {});
        TTblInfo links;
        Describe(links, "DL_LINKS", "DL_LINKS");
        id(links);
        for (const char* f : {"MASTER_DOC_ID", "MASTER_TYP_D", "LINK_ID", "LINK_ID_EX", "SLAVE_DOC_ID", "SLAVE_TYP_D"})
            AddField(links, QLatin1String(f), 0, 0, 0, {}, 11);
        AddField(links, "SLAVE_NUM", 1, 20);
        AddField(links, "SLAVE_DATE", 2);
        MakeTable(links, {});
        TTblInfo values;
        // Code that goes through the description uses the alias DL_PROPS, while raw SQL in the
        // tests has to name DL_PROP_VALUES.
        Describe(values, "DL_PROPS", "DL_PROP_VALUES");
        id(values);
        AddField(values, "ID_DOCS_LINKS", 0, 0, 0, {}, 11);
        AddField(values, "PROPERTY_ID", 0, 0, 0, {}, 11);
        TTblField* value = AddField(values, "PVALUE", 1, 100);
        // The same split at field level: the column is PVALUE, the alias PROP_VALUE.
        value->Alias = QStringLiteral("PROP_VALUE");
        MakeTable(values, {});
    }

    // Rows of the test's own tables, written straight.
    void Exec(const QString& sql) { db->Execute(sql); }
    // The link manager finds a type by code (LINK_TYPE), not by id. When no kind fits the pair,
    // control 2 refuses the link, 1 asks the user and 0 lets it through; autoSave 0 means no link
    // is stored.
    void AddType(int id, const QString& name, int code, int control, int autoSave)
    {
        Exec(QStringLiteral("INSERT INTO DL_TYPES_SPR (ID, NAME, LINK_TYPE, CONTROL_LEVEL, AUTO_SAVE, OWNER_ID) "
                            "VALUES (%1, '%2', %3, %4, %5, 0)")
                 .arg(id).arg(name).arg(code).arg(control).arg(autoSave));
    }
    // Here type is the link type's code, and master and slave are document types. State 1 bans the
    // pair unless the link is forced.
    void AddKind(int id, int type, int master, int slave, int autoSave, int state)
    {
        Exec(QStringLiteral("INSERT INTO DL_LINKS_SPR (ID, LINK_ID, MASTER_TYPE, SLAVE_TYPE, DESCRIPTION, AUTO_SAVE, STATE) "
                            "VALUES (%1, %2, %3, %4, 'вид', %5, %6)")
                 .arg(id).arg(type).arg(master).arg(slave).arg(autoSave).arg(state));
    }
    void AddProperty(int id, int kind, const QString& name, const QString& formula)
    {
        // Both texts go in through a single arg call, so a percent marker inside the name is not
        // replaced by the formula. Neither may contain a single quote, which would end the SQL
        // literal.
        Exec(QStringLiteral("INSERT INTO DL_PROPS_SPR (ID, LINK_ID_EX, NAME, DESCRIPTION, FORMULA) VALUES (%1, %2, '%3', '', '%4')")
                 .arg(id).arg(kind).arg(name, formula));
    }
    // Turns each row into one string with fields joined by a bar. NULL becomes "-" and an empty
    // string becomes nothing, so "1|3|1|20|11|7|" ends in an empty, non-null SLAVE_NUM. No rows
    // give an empty list.
    QStringList Rows(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i)
                row << (q.Fields()[i].IsNull() ? QStringLiteral("-") : q.Fields()[i].AsString().trimmed());
            out << row.join(u'|');
        }
        return out;
    }
    QStringList Links()
    {
        // Ordering by ID gives the order of fixing, since the counter only grows.
        return Rows(QStringLiteral("SELECT MASTER_DOC_ID, MASTER_TYP_D, LINK_ID, LINK_ID_EX, SLAVE_DOC_ID, SLAVE_TYP_D, "
                                   "SLAVE_NUM FROM DL_LINKS ORDER BY ID"));
    }
    QStringList Values()
    {
        return Rows(QStringLiteral("SELECT ID_DOCS_LINKS, PROPERTY_ID, PVALUE FROM DL_PROP_VALUES ORDER BY ID"));
    }

    // Built with the fixture object, so the counter is in place before SetUp and stays until after
    // TearDown.
    CountingIds ids;
    ScriptedPrompts prompts;
};

}  // namespace doc_links_test
