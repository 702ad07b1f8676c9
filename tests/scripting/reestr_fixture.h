#pragma once
// The register class's fixture on each server: a register REE_R (types 31 and 32 in it, 33 in
// REE_RN without an ID place, 8 in REE_X without a type column, 9 in none) with six documents
// of dates and numbers that the steps walk, the partners' book, and the forms of the registers
// and of the document types; the look-up windows answer by a field's value unless a test
// shows the real ones.

#include "documents/doc_view_fixture.h"

#include "documents/ree_script.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/bp_reestr.h"
#include "tableforms/tf_lookup.h"

#include <QCoreApplication>
#include <QEvent>


// A look-up window that stands its table on the row of the field's value (no choice when the
// value is empty).
class FieldChoosingLookup final : public TTfLookupWindow {
public:
    FieldChoosingLookup(QString field, QString value, int& shown) : field_(std::move(field)), value_(std::move(value)), shown_(shown) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override
    {
        ++shown_;
        // Shown: the window stands on the register's row first.
        QEvent show(QEvent::Show);
        QCoreApplication::sendEvent(&form_, &show);
        if (value_.isEmpty()) return false;
        return table_->Locate(field_, Variant(value_.toInt()));
    }

private:
    QString field_, value_;
    int& shown_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

class ReestrTest : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The register REE_R keeps the type in TYP_D, as the shipped registers do; REE_RN has no
        // ID place.
        MakeRegister("REE_R", {{"ID", 0, 0, "DOC@ID"},
                               {"TYP_D", 0, 0, "DOC@TYP_D"},
                               {"NOM_D", 1, 20, "DOC@NOM_D"},
                               {"DATA_D", 2, 0, "DOC@DATA_D"},
                               {"NOM", 0, 0, "DOC@NOM"},
                               {"PLAT", 0, 0, "PLAT@COD1"},
                               {"NOTE", 1, 20, ""},
                               {"SUM_DN", 0, 0, "SUM@SUM_DN"}});
        MakeRegister("REE_RN", {{"NOM_D", 1, 20, "DOC@NOM_D"}, {"TYP_D", 0, 0, "DOC@TYP_D"}, {"DATA_D", 2, 0, "DOC@DATA_D"}});
        // The partners' book the new documents' own enterprise is looked up in.
        TTblInfo partners;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("PL_TR"), partners));
        partners.ServerKind = static_cast<quint8>(ServerKind());
        MakeTable(partners, {});
        AddTypeRow({31, "Счет", "REE_R"});
        AddTypeRow({32, "Накладная", "REE_R"});
        AddTypeRow({33, "Акт", "REE_RN"});
        steps_ = ReestrSteps();
        InstallReestrClass();
        RegisterBPReestr();
        // Dates and numbers: by date (NULL first) 5, 1, 3 (type 6), 2, 4, 6 (a tie with 4 that
        // the ID breaks); by number 1, 3 (type 6), 2, 4, 6, 5.
        const struct {
            int id, tip;
            const char* number;
            QVariant date;
        } rows[] = {
            {1, 31, "1", QDate(2024, 1, 10)}, {2, 31, "2", QDate(2024, 1, 12)}, {3, 32, "1", QDate(2024, 1, 11)},
            {4, 31, "3", QDate(2024, 1, 15)}, {5, 31, "4", QVariant()},         {6, 31, "3", QDate(2024, 1, 15)},
        };
        for (const auto& r : rows)
            Sql(QStringLiteral("INSERT INTO REE_R (ID, TYP_D, NOM_D, DATA_D, NOM, PLAT, NOTE) VALUES (:p0, :p1, :p2, :p3, 0, 0, :p4)"),
                {r.id, r.tip, QString::fromLatin1(r.number), r.date.isValid() ? r.date : QVariant(QMetaType(QMetaType::QDate)),
                 QStringLiteral("row %1").arg(r.id)});
        AddTypeForm();
        if (realWindows) return;
        previousMaker_ = SetTfLookupWindowMaker([this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            return std::make_unique<FieldChoosingLookup>(chooseField, chooseValue, lookups);
        });
    }
    void TearDown() override
    {
        if (previousMaker_) SetTfLookupWindowMaker(std::move(previousMaker_));
        ReestrSteps() = steps_;
        DocViewTest::TearDown();
    }

    // A register table keyed by its first field, with the type's index the register's key
    // restriction needs and the orders of dates and numbers.
    void MakeRegister(const char* alias, std::initializer_list<FieldRow> fields)
    {
        const QString name = QLatin1String(alias);
        if (TTblItem* old = GetTblMan()->FindItem(name)) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = info.PhysicalName = name;
        info.Database = QStringLiteral("TRAMIN");
        info.TableType = QStringLiteral("REE");
        info.ServerKind = static_cast<quint8>(ServerKind());
        for (const FieldRow& f : fields) {
            TTblField* field = f.kind == 0 ? AddField(info, f.name, 0, 0, 0, {}, 11) : AddField(info, f.name, f.kind, f.length);
            field->ElementName = QString::fromUtf8(f.place);
        }
        const QString first = QString::fromUtf8(fields.begin()->name);
        const bool keyed = first == u"ID";
        const struct {
            const char* suffix;
            QString key;
            const char* title;
        } indexes[] = {{"_PK", first, "По ключу"},
                       {"_TYP", QStringLiteral("TYP_D;") + first, "По типу"},
                       {"_DAT", QStringLiteral("DATA_D;NOM_D;") + first, "По дате"},
                       {"_NOM", QStringLiteral("NOM_D;DATA_D;") + first, "По номеру"}};
        for (const auto& i : indexes) {
            if (!keyed && (i.suffix == std::string_view("_DAT") || i.suffix == std::string_view("_NOM"))) continue;
            TTblIndex* index = info.Indexes.Add();
            index->Name = name + QLatin1String(i.suffix);
            index->Key = i.key;
            index->Caption = QString::fromUtf8(i.title);
            if (i.suffix == std::string_view("_PK")) index->Primary = index->Unique = true;
        }
        MakeTable(info, {});
    }

    // The reference book of document types beside the registers' forms.
    void AddTypeForm()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(QStringLiteral("TFMAN.DAT"), false, QStringLiteral("TF")));
        const char* const forms[][2] = {{"SPR_DOK", "Виды документов"}, {"REE_R", "Реестр счетов"}, {"REE_RN", "Реестр актов"}};
        for (const auto& f : forms) {
            TTfInfo form;
            form.TfAlias = form.TblAlias = QLatin1String(f[0]);
            form.Title = QString::fromUtf8(f[1]);
            form.CanLookup = true;
            form.Save(store, -1, false);
        }
        store.Close();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
    }

    // The result of the run, or the message of its error without the report's head.
    QString Outcome(const QString& text)
    {
        QString error;
        QString result;
        try {
            BPPrg prg(text, nullptr, nullptr);
            prg.RaiseErrors = true;
            prg.Run();
            result = prg.Result;
        } catch (const Exception& e) {
            error = e.Message();
        }
        if (error.isEmpty()) return result;
        const qsizetype head = error.indexOf(u":\n");
        return u"! "_qs + (head >= 0 ? error.mid(head + 2) : error);
    }
    QStringList Told(std::size_t from = 0) const
    {
        QStringList texts;
        for (std::size_t i = from; i < prompts.shown().size(); ++i)
            if (prompts.shown()[i].call == ScriptedPrompts::Call::Message) texts << prompts.shown()[i].text;
        return texts;
    }
    int Rows(const QString& where = QString())
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), u"SELECT COUNT(*) FROM REE_R"_qs +
                                                                         (where.isEmpty() ? QString() : u" WHERE "_qs + where));
        return q->Fields()[0].AsInteger();
    }
    QString Column(int id, const char* column)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT %1 FROM REE_R WHERE ID = %2")
                                                                         .arg(QLatin1String(column))
                                                                         .arg(id));
        return q->Eof() ? u"<none>"_qs : q->Fields()[0].AsString().trimmed();
    }

    // The real look-up windows (a forms test), set before SetUp.
    bool realWindows = false;
    QString chooseField = QStringLiteral("ID");
    QString chooseValue;
    int lookups = 0;

private:
    TReestrSteps steps_;
    TTfLookupWindowMaker previousMaker_;
};

