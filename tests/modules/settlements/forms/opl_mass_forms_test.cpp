// "Включение документов в журнал взаиморасчетов" for each kind of document type: the general
// layout with the choice of free documents, the advance reports' with their group, the offset
// acts' without either; the type's remembered answers read and written back on "Выполнить".

#include "documents/doc_numbering_fixture.h"

#include "configdb/config_db.h"
#include "modules/settlements/forms/opl_mass_form.h"
#include "modules/settlements/opl_doks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class OplMassForms : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Sql(QStringLiteral("DROP TABLE SPR_DOK"), {});
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SPR_DOK")));
        TTblInfo types;
        types.Alias = types.PhysicalName = QStringLiteral("SPR_DOK");
        types.Database = QStringLiteral("TRAMIN");
        types.ServerKind = static_cast<quint8>(ServerKind());
        AddField(types, "TIP", 0, 0, 0, {}, 11);
        AddField(types, "NAME_D", 1, 40);
        AddField(types, "NAME_R", 1, 20);
        AddField(types, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(types, "FORMAT", 1, 10);
        AddField(types, "VOZM_GUR", 0, 0, 0, {}, 11);
        MakeTable(types, {{21, QStringLiteral("Платежное поручение"), QStringLiteral("REE_T"), 2, QString(), 1},
                          {22, QStringLiteral("Счет"), QStringLiteral("REE_T"), 1, QString(), 0},
                          {12, QStringLiteral("Авансовый отчет"), QStringLiteral("REE_T"), 2, QStringLiteral("AVOT_M"), 0},
                          {13, QStringLiteral("Акт взаимозачета"), QStringLiteral("REE_T"), 1, QStringLiteral("AKT_VZM"), 0}});
    }
    // The stored values of the setting for the type, as the parameter table holds them.
    QStringList Stored(const char* name, const QString& code)
    {
        return Rows(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = '%1%2'").arg(QLatin1String(name), code));
    }
};

TEST_P(OplMassForms, TheLayoutsOfTheTypesAndTheirRememberedAnswers)
{
    struct Case {
        int type;
        bool freeDocuments, advanceGroup, chosenFree;
        const char* secondLabel;
        const char* picture;
    };
    const QString general = QStringLiteral("Если  документ уже включен в журнал, но \nна неполную сумму или с другими реквизитами,");
    const Case cases[] = {
        {21, true, false, true, nullptr, "mass_oplata_general.png"},
        {22, true, false, false, nullptr, nullptr},
        {12, false, true, false, "если документ уже включен в журнал, но с другими документами расшифровки,", "mass_oplata_avans.png"},
        {13, false, false, false, "если документ уже включен в журнал, но с другой структурой зачета,", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TMasOplatOpts opts;
        TFMasOplat form(opts, c.type);
        form.lbHead->setText(QStringLiteral("Все отмеченные документы будут включены в журнал взаиморасчетов в указанном здесь режиме:"));
        form.FormShow();
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Включение документов в журнал взаиморасчетов"));
        EXPECT_EQ(form.cbSelDoks->isVisible(), c.freeDocuments);
        EXPECT_EQ(form.lbIF->isVisible(), c.freeDocuments);
        EXPECT_EQ(form.AvotPanel->isVisible(), c.advanceGroup);
        EXPECT_EQ(form.lbIF1->text(), c.secondLabel ? QString::fromUtf8(c.secondLabel) : general);
        // The defaults: the free documents by the type's VOZM_GUR, the corrections on, the
        // advance report's documents from their registers.
        EXPECT_EQ(form.cbSelDoks->isChecked(), c.chosenFree);
        EXPECT_TRUE(form.cbEqual->isChecked());
        EXPECT_TRUE(form.cbOFill->isChecked());
        EXPECT_TRUE(form.AvotReeBtn->isChecked());
        for (QPushButton* b : {form.btOk, form.btCancel, form.btHelp}) EXPECT_GE(b->width(), b->sizeHint().width());
        if (c.picture) form.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(c.picture)));
        // Changed and confirmed: the record and the type's settings take the answers.
        form.cbEqual->setChecked(false);
        if (c.advanceGroup) form.AvotRasBtn->setChecked(true);
        form.btOk->click();
        EXPECT_EQ(form.result(), int(QDialog::Accepted));
        EXPECT_FALSE(opts.FixRequisites);
        EXPECT_TRUE(opts.FixBasis);
        EXPECT_EQ(opts.ChooseFree, c.freeDocuments && c.chosenFree);
        EXPECT_EQ(opts.AvansFromRegister, 0);
        const QString code = QString::number(c.type);
        EXPECT_EQ(Stored("cfg_equal", code), QStringList{QStringLiteral("0")});
        EXPECT_EQ(Stored("cfg_ofill", code), QStringList{QStringLiteral("1")});
        EXPECT_EQ(Stored("cfg_avotopl", code), c.advanceGroup ? QStringList{QStringLiteral("0")} : QStringList());
        EXPECT_EQ(Stored("cfg_select", code), c.freeDocuments ? QStringList{c.chosenFree ? QStringLiteral("1") : QStringLiteral("0")} : QStringList());
        // Shown again: the stored answers.
        TMasOplatOpts again;
        TFMasOplat second(again, c.type);
        second.FormShow();
        EXPECT_FALSE(second.cbEqual->isChecked());
        EXPECT_EQ(second.AvotRasBtn->isChecked(), c.advanceGroup);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OplMassForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);
