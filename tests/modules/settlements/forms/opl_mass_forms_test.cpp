// "Включение документов в журнал взаиморасчетов" for each kind of document type: the general
// layout with the choice of free documents, the advance reports' with their group, the offset
// acts' without either; the type's remembered answers read and written back on "Выполнить".
// The register command's choice over marked documents and the run's protocol as the user sees
// them.

#include "documents/doc_numbering_fixture.h"

#include "common/choice.h"
#include "common/forms/qt_prompts.h"
#include "common/protocol_view.h"
#include "configdb/config_db.h"
#include "modules/settlements/forms/opl_mass_form.h"
#include "modules/settlements/opl_control.h"
#include "modules/settlements/opl_doks.h"
#include "support/modal_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

// Runs the mass-inclusion form and its neighbouring dialogs as real Qt windows over a small
// document-type table. SetUp replaces SPR_DOK with four known types, so each expected layout and
// default follows from a row written here. The first test takes every type through one cycle: open
// the form, check it, change answers, confirm, read the stored settings, then open a second form
// on them. The second test needs no type rows; it installs Qt prompts and answers two modal
// windows from handlers armed before the blocking calls.
class OplMassForms : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before any SQL is run.
        if (HasFatalFailure() || IsSkipped()) return;
        Sql(QStringLiteral("DROP TABLE SPR_DOK"), {});
        // The registered description goes together with the dropped table, because the new SPR_DOK
        // is described by its own field list below.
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
        // Values follow the order of the AddField calls. Types 21 and 22 differ in the last one,
        // VOZM_GUR (1 and 0), which gives the free-documents box both of its starting states.
        MakeTable(types, {{21, QStringLiteral("Платежное поручение"), QStringLiteral("REE_T"), 2, QString(), 1},
                          {22, QStringLiteral("Счет"), QStringLiteral("REE_T"), 1, QString(), 0},
                          {12, QStringLiteral("Авансовый отчет"), QStringLiteral("REE_T"), 2, QStringLiteral("AVOT_M"), 0},
                          {13, QStringLiteral("Акт взаимозачета"), QStringLiteral("REE_T"), 1, QStringLiteral("AKT_VZM"), 0}});
    }
    // The stored values of the setting for the type, as the parameter table holds them.
    QStringList Stored(const char* name, const QString& code)
    {
        // The setting's name and the type code are joined into one key, for example cfg_equal and
        // 21 into cfg_equal21. A setting that was never written gives an empty list, which is
        // distinct from a stored "0".
        return Rows(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = '%1%2'").arg(QLatin1String(name), code));
    }
};

TEST_P(OplMassForms, TheLayoutsOfTheTypesAndTheirRememberedAnswers)
{
    // A null secondLabel means the general text is expected, and a null picture means no
    // screenshot is saved.
    struct Case {
        int type;
        bool freeDocuments, advanceGroup, chosenFree;
        const char* secondLabel;
        const char* picture;
    };
    // The double space and the space before the line break count, since the label is compared
    // exactly.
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
        // isVisible is true only once the window itself is shown, so the visibility checks below
        // depend on this call.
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
        // Type 21 gives true and 22 gives false from the box's state; 12 and 13 give false because
        // the choice is not offered to them.
        EXPECT_EQ(opts.ChooseFree, c.freeDocuments && c.chosenFree);
        EXPECT_EQ(opts.AvansFromRegister, 0);
        const QString code = QString::number(c.type);
        EXPECT_EQ(Stored("cfg_equal", code), QStringList{QStringLiteral("0")});
        EXPECT_EQ(Stored("cfg_ofill", code), QStringList{QStringLiteral("1")});
        // A setting is expected only for a type that shows its control: type 12 stores "0" after
        // the switch to AvotRasBtn, the others leave no row.
        EXPECT_EQ(Stored("cfg_avotopl", code), c.advanceGroup ? QStringList{QStringLiteral("0")} : QStringList());
        EXPECT_EQ(Stored("cfg_select", code), c.freeDocuments ? QStringList{c.chosenFree ? QStringLiteral("1") : QStringLiteral("0")} : QStringList());
        // Shown again: the stored answers.
        TMasOplatOpts again;
        // A fresh record is used, so the unchecked box cannot come from the answers left in opts.
        TFMasOplat second(again, c.type);
        second.FormShow();
        EXPECT_FALSE(second.cbEqual->isChecked());
        EXPECT_EQ(second.AvotRasBtn->isChecked(), c.advanceGroup);
    }
}

// The choice of Shift+F3 over marked documents and the protocol of the run, in the program's
// own windows: every item and line readable in full, the buttons Russian.
TEST_P(OplMassForms, TheChoiceOverMarksAndTheProtocolAsShown)
{
    TQtPrompts windows;
    Prompts* previous = SetPrompts(&windows);
    const QString dir = QCoreApplication::applicationDirPath();
    QStringList radios, buttons;
    // The handler has to be armed before AskChoice, which blocks until its window closes. It must
    // also close that window itself, or the call would not return.
    auto chosen = WhenModalWindow([](QWidget* w) { return w->inherits("TFAskChoice"); }, [&](QWidget* w) {
        for (auto* r : w->findChildren<QRadioButton*>()) {
            radios << r->text();
            EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
        }
        // Hidden buttons are left out, so the list holds what the user can see.
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->isVisible()) buttons << b->text();
        w->grab().save(QDir(dir).filePath(QStringLiteral("mass_oplata_choice.png")));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The line break separates the two items, and leaving with Escape is expected to return -1
    // rather than an item's index.
    EXPECT_EQ(AskChoice(QStringLiteral("Контроль взаиморасчетов"), QStringLiteral("В реестре отмечены строки"),
                        QStringLiteral("Включить один текущий документ в журнал\nВключить все отмеченные документы"), 0),
              -1);
    // Confirms that the handler met its window.
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(radios, (QStringList{QStringLiteral("Включить один текущий документ в журнал"), QStringLiteral("Включить все отмеченные документы")}));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(u'|').toStdString();

    TMasOplatOpts opts;
    opts.AlreadyDone = 1;
    const QStringList lines = MassOplataProtocol(false, 3, 1, 1, opts, true);
    QString shown;
    auto protocol = WhenModalWindow([](QWidget* w) { return w->inherits("TProtocolWindow"); }, [&](QWidget* w) {
        if (auto* text = w->findChild<QPlainTextEdit*>()) shown = text->toPlainText();
        w->grab().save(QDir(dir).filePath(QStringLiteral("mass_oplata_protocol.png")));
        QTest::keyClick(w, Qt::Key_Escape);
        // If Escape leaves the window open, it is rejected directly, since Execute would otherwise
        // go on waiting.
        if (w->isVisible()) qobject_cast<QDialog*>(w)->reject();
    });
    TProtocolView view(lines, lines.first());
    view.FileName = QStringLiteral("protokol.txt");
    view.Execute(272, -1);
    EXPECT_TRUE(*protocol);
    // Splitting the shown text back checks the number, order and wording of the lines. If no text
    // field was found, shown stays empty and the comparison fails.
    EXPECT_EQ(shown.split(u'\n'), lines);
    // The prompts object is local to this test, so the previous one must be back in place before
    // it is destroyed. The checks above are all EXPECT, which do not return early on failure.
    SetPrompts(previous);
}

// Both tests run once for each driver, with the driver's name in the test name.
INSTANTIATE_TEST_SUITE_P(Drivers, OplMassForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);
