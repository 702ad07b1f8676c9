#pragma once
// The consolidated turnover statement's tables over the sample enterprise on the test's
// server: the default content with the statement table, its working table, the persons and
// the amortisation codes, and the parameter record kept and put back around each test.

#include "default_content_fixture.h"

#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/package_params.h"
#include "platform/db/database.h"
#include "queries/query_com.h"
#include "reports/report_man.h"

#include <QFileInfo>

#include <map>
#include <memory>

namespace defaultcontent {

class SvodTest : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"OC_SVVED", "OC_SWED_TEMP", "KADRY", "OC_CHIFR"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        TempFolder sample;
        for (const char* f : {"KADRY", "OC_CHIFR"}) {
            const QString name = QLatin1String(f) + QStringLiteral(".TSV");
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/") + name, sample.File(name))) << f;
        }
        LoadSampleData(sample.Path());
        // The identifier counters: their own file beside the main one on SQLite, the main
        // database on a server.
        CloseIdService();
        counters_ = std::make_unique<TDatabase>();
        counters_->DatabaseName = QStringLiteral("SVOD_COUNTERS");
        if (Kind() == 0) {
            counters_->DriverName = QStringLiteral("STANDARD");
            counters_->Params = {QStringLiteral("PATH=") + QFileInfo(db->Location()).absolutePath(),
                                 QStringLiteral("DATABASE NAME=") + QLatin1String(kIdServiceFile), QStringLiteral("CREATE=TRUE")};
        } else {
            counters_->AliasName = db->AliasName.isEmpty() ? db->DatabaseName : db->AliasName;
            counters_->Params = db->Params;
        }
        counters_->Open();
        counters_->Execute(QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)"));
        // The enterprise's name the titles print, as the program registers it.
        RegisterPackageParams(*cfg);
        // The report store of the default content, for the statement's templates.
        const QString templates = dir.File(QStringLiteral("REPMAN.DAT"));
        Import(templates, "RE", ":/default/REPMAN.TXT");
        TReportMan* man = GetReportMan();
        previousStore_ = man->StoreName;
        previousMulti_ = man->MultiStore;
        man->StoreName = templates;
        man->MultiStore = false;
        man->Load();
        previousQueries_ = DefaultQueryStore();
        DefaultQueryStore() = QueryMan().Path;
        TRep1Data& data = OCRep1Data();
        kept_.GroupCod = data.GroupCod;
        kept_.GroupWithSub = data.GroupWithSub;
        kept_.OtdelCod = data.OtdelCod;
        kept_.OtdelWithSub = data.OtdelWithSub;
        kept_.MolCod = data.MolCod;
        kept_.SortBy = data.SortBy;
        kept_.Period = data.Period;
        kept_.SvodUs = data.SvodUs;
        kept_.ObjectScope = data.ObjectScope;
        Select(0, QString(), QString());
    }
    void TearDown() override
    {
        TRep1Data& data = OCRep1Data();
        data.Clear();
        data.GroupCod = kept_.GroupCod;
        data.GroupWithSub = kept_.GroupWithSub;
        data.OtdelCod = kept_.OtdelCod;
        data.OtdelWithSub = kept_.OtdelWithSub;
        data.MolCod = kept_.MolCod;
        data.SortBy = kept_.SortBy;
        data.Period = kept_.Period;
        data.SvodUs = kept_.SvodUs;
        data.ObjectScope = kept_.ObjectScope;
        data.SvodOtdelCodes.reset();
        data.SvodParams.reset();
        TReportMan* man = GetReportMan();
        man->StoreName = previousStore_;
        man->MultiStore = previousMulti_;
        man->Loaded = false;
        DefaultQueryStore() = previousQueries_;
        CloseIdService();
        if (counters_) {
            counters_->Execute(QStringLiteral("DROP TABLE ID_SRVC"));
            counters_.reset();
        }
        DefaultContentTest::TearDown();
    }

    // A fresh selection of December 2026, the subordinates taken with each code.
    void Select(int group, const QString& otdel, const QString& mol, int sortBy = 0, const QString& period = QStringLiteral("202612"))
    {
        TRep1Data& data = OCRep1Data();
        data.Clear();
        data.Period = period;
        data.SvodUs = QStringLiteral("#2;test");
        data.GroupCod = group;
        data.GroupWithSub = true;
        data.OtdelCod = otdel;
        data.OtdelWithSub = true;
        data.MolCod = mol;
        data.SortBy = static_cast<std::uint8_t>(sortBy);
    }
    // The table's description, read once per test.
    const TTblInfo& Info(const char* alias)
    {
        std::unique_ptr<TTblInfo>& info = infos_[QLatin1String(alias)];
        if (!info) {
            info = std::make_unique<TTblInfo>();
            GetTblMan()->ReadTblInfo(QLatin1String(alias), *info);
        }
        return *info;
    }

private:
    std::map<QString, std::unique_ptr<TTblInfo>> infos_;
    std::unique_ptr<TDatabase> counters_;
    QString previousStore_, previousQueries_;
    bool previousMulti_ = false;
    TRep1Data kept_;
};

}  // namespace defaultcontent
