#pragma once
// Document text files on each server: the document types of the usual sample, the table
// DESCRIPT as the default configuration describes it, and a folder of document texts with a
// neighbour folder outside it.

#include "accounting/doc_types_fixture.h"
#include "commondb/default_tables.h"
#include "support/temp_folder.h"

#include "documents/doc_texts.h"
#include "fixedassets/package_params.h"
#include "formula/descript.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QVariant>

class DocTextsTest : public DocTypesTest {
public:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        RegisterPackageParams(*cfg);
        MakeUsualTypes();
        TTblInfo info;
        DefaultTableInfo(QStringLiteral("DESCRIPT"), dir.File(QStringLiteral("DEFAULT_TB.DAT")),
                         dir.File(QStringLiteral("TBLMAN.DAT")), info);
        ASSERT_EQ(info.Fields.Count(), 6);
        info.ServerKind = static_cast<quint8>(ServerKind());
        MakeTable(info, {});
        texts = root.File(QStringLiteral("texts")) + u'/';
        outside = root.File(QStringLiteral("outside")) + u'/';
        ASSERT_TRUE(QDir().mkpath(texts));
        ASSERT_TRUE(QDir().mkpath(outside));
        SetConfig("cfg_p_rab", texts);
    }

    void SetConfig(const char* code, const QString& value)
    {
        // Through the database's own record of the parameter, so that no value stays cached.
        TDescript* d = cfg->FindDescript(QString::fromLatin1(code), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }
    void SetIntConfig(const char* code, int value)
    {
        TDescript* d = cfg->FindDescript(QString::fromLatin1(code), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteInt(*d, value));
    }

    // A row as another program left it; an id of -1 stands for NULL, and so does an empty mark.
    void AddRow(const QString& name, int type, const QString& number, int id, const QString& mark = {})
    {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(name);
        p.CreateParam(ftInteger, QStringLiteral("t"), ptInput).SetAsInteger(type);
        p.CreateParam(ftString, QStringLiteral("d"), ptInput).SetAsString(number);
        TParam& i = p.CreateParam(ftInteger, QStringLiteral("i"), ptInput);
        id < 0 ? i.Clear() : i.SetAsInteger(id);
        TParam& m = p.CreateParam(ftString, QStringLiteral("m"), ptInput);
        mark.isEmpty() ? m.Clear() : m.SetAsString(mark);
        db->Execute(QStringLiteral("INSERT INTO DESCRIPT (NAME_D, TYP_D, N_DOK, ID_D, PRIZ_D, ALIS_D) "
                                   "VALUES (:n, :t, :d, :i, :m, 'x')"),
                    &p);
    }
    // Every row as "name type number id mark", NULL as "-", in a fixed order.
    QStringList Rows()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT NAME_D, TYP_D, N_DOK, ID_D, PRIZ_D FROM DESCRIPT");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int f = 0; f < 5; ++f)
                row << (q.Fields()[f].IsNull() ? QStringLiteral("-") : q.Fields()[f].AsString().trimmed());
            out << row.join(u' ');
        }
        out.sort();
        return out;
    }
    QString Title(const QString& name)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ALIS_D FROM DESCRIPT WHERE NAME_D = :n");
        q.ParamByName(QStringLiteral("n")).SetAsString(name);
        q.Open();
        return q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
    }
    static void Touch(const QString& path, const QByteArray& content = "text")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    TempFolder root;
    QString texts;    // the folder of document texts, with a trailing "/"
    QString outside;  // a folder beside it
};
