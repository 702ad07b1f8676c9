#pragma once
// A new document's requisites on each server: the register REE_T of the numbering tests, the
// partners PL_TR with the enterprise itself (kfg_self 21), the cash account kfg_kassa "50" and
// the accountable-persons account kfg_potch "71", places made by hand, and the check list of
// the references answered from a script.

#include "doc_numbering_fixture.h"

#include "configdb/config_db.h"
#include "documents/doc_requisites_copy.h"
#include "formula/descript.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace requisites_test {

class RequisitesTest : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (TTblItem* shipped = GetTblMan()->FindItem(QStringLiteral("PL_TR"))) GetTblMan()->DeleteTblInfo(shipped);
        TTblInfo partners;
        partners.Alias = QStringLiteral("PL_TR");
        partners.PhysicalName = QStringLiteral("T_PLTR");
        partners.Database = QStringLiteral("TRAMIN");
        partners.ServerKind = static_cast<quint8>(ServerKind());
        AddField(partners, "COD1", 0, 0, 0, {}, 11);
        AddField(partners, "PYR3", 1, 40);
        MakeTable(partners, {{21, QStringLiteral("Наше предприятие")}, {5, QStringLiteral("Ромашка")}});
        SetOwnCode(21);
        SetText("kfg_kassa", QStringLiteral("50"));
        SetText("kfg_potch", QStringLiteral("71"));
        previousAsk_ = DocRequisitesWindows().AskTransfer;
        DocRequisitesWindows().AskTransfer = [this](const QString& caption, const QString& prompt, const QStringList& titles) {
            asked.push_back({caption, prompt, titles});
            return transferAnswer;
        };
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            DocRequisitesWindows().AskTransfer = previousAsk_;
            GetTblMan()->CloseLookupTables(true);
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }

    void SetOwnCode(int code)
    {
        TDescript* d = DeclaredDescript(QStringLiteral("kfg_self"), QStringLiteral("Код Вашего предприятия в справочнике партнеров"),
                                        ckInteger, QStringLiteral("1"));
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteInt(*d, code));
    }
    void SetText(const char* code, const QString& value)
    {
        TDescript* d = DeclaredDescript(QLatin1String(code), QLatin1String(code), ckString, QString());
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, value));
    }

    // The places "GROUP@NAME" with their values; a name without a value is an unfilled place.
    static void Fill(TMasOb& places, const std::map<QString, TMValue>& values)
    {
        for (const auto& [full, value] : values) {
            const QString group = full.section(u'@', 0, 0), name = full.section(u'@', 1);
            auto* m = new TMesto(TMName(QString(), name, QString(), name, group, QString(), QString()), 0, 0);
            m->Value = value;
            places.AddMesto(m);
        }
    }
    static QString Text(TMasOb& places, const QString& name)
    {
        TMesto* m = places.FindMesto(name);
        if (!m) return QStringLiteral("<none>");
        if (m->Value.Type() == vtDate && m->Value.IsBlank()) return QStringLiteral("<null date>");
        return m->Value.Filled() ? m->Value.AsString() : QStringLiteral("<unfilled>");
    }

    struct Asked {
        QString caption, prompt;
        QStringList titles;
    };
    std::vector<Asked> asked;
    // The answer of the check list: the states, or none for "Отмена".
    std::optional<std::vector<bool>> transferAnswer;

private:
    decltype(TDocRequisitesWindows::AskTransfer) previousAsk_;
};

}  // namespace requisites_test
