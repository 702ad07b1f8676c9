// The posting decision's questions in the program's own dialogs, answered by keys on each
// server: the choice between this document's lines and the whole operation of two documents,
// and the last question refused with Escape; pictures of both are saved next to the tests.

#include "../gx_journal_fixture.h"

#include "../../fixedassets/forms/on_modal.h"
#include "accounting/gx_entry_services.h"
#include "accounting/prov_dok_action.h"
#include "common/forms/qt_prompts.h"
#include "platform/db/query.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Cancels the posting of documents through ProvDokAction() with the real dialogs and checks the
// result together with both tables, the journal T_GX and the register DOCS. SetUp() fills them so
// that operation 20 is shared by two documents and operation 10 belongs to one, which leads to two
// different questions. Register() supplies the table standing on the document to act on, and
// OnModal() answers the dialog that comes up during the call. The dialogs come from qt, which
// takes the place of the usual prompts from the end of SetUp() until TearDown().
class ProvDokDialogs : public GxJournalTest {
protected:
    void SetUp() override
    {
        GxJournalTest::SetUp();
        if (HasFailure()) return;
        Line(21, 20, QDate(2024, 3, 9), 5, "N2", 2);
        Line(22, 20, QDate(2024, 3, 9), 6, "A1", 3);
        Line(11, 10, QDate(2024, 3, 7), 5, "N1", 1);
        TTblInfo docs;
        docs.Alias = docs.PhysicalName = QStringLiteral("DOCS");
        docs.Database = QStringLiteral("TRAMIN");
        docs.ServerKind = static_cast<quint8>(ServerKind());
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TIP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOMER", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "NOMP", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
        // NOMP holds the number of the operation a document was posted by: 10 for N1, 20 for N2.
        // Cancelling must bring it to 0.
        MakeTable(docs, {{1, 5, QStringLiteral("N1"), 10}, {2, 5, QStringLiteral("N2"), 20}});
        SetCfg(QStringLiteral("kfg_ot_p"), QStringLiteral("0"));
        SetCfg(QStringLiteral("kfg_perd"), QStringLiteral("202403"));
        old = SetPrompts(&qt);
    }
    void TearDown() override
    {
        // When SetUp() stopped early the prompts were never replaced and old is still null, so
        // there is nothing to put back.
        if (old) SetPrompts(old);
        GxJournalTest::TearDown();
    }
    // Adds one journal line; accounts, sum and the other columns are the same for every line, as
    // only operation, date and document matter here.
    void Line(int prov, int nom, QDate date, int tip, const char* nomD, int idD)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V, NOM_V, NOM_STR, "
                                           "TIP_D, NOM_D, ID_D, USR) VALUES (:p0, :p1, :p2, '60', '51', 1, 0, 0, 1, :p3, :p4, :p5, 'X')")};
        const QVariantList values = {prov, nom, date, tip, QString::fromLatin1(nomD), idD};
        // The values go to :p0 to :p5 by position, so their order must follow the statement:
        // values[3], the type, lands in TIP_D.
        for (int i = 0; i < values.size(); ++i) q.ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
        q.ExecSQL();
    }
    static void Picture(QWidget* w, const char* name)
    {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
    }
    // The action works on the row the table stands on, hence the Locate. The check is not a fatal
    // one because fatal assertions need a function returning void.
    std::unique_ptr<TXTable> Register(int id)
    {
        auto t = std::make_unique<TXTable>();
        t->LoadTblAlias(QStringLiteral("DOCS"));
        t->Open();
        EXPECT_TRUE(t->Locate(QStringLiteral("ID"), Variant(id)));
        return t;
    }
    TQtPrompts qt;
    Prompts* old = nullptr;
};

TEST_P(ProvDokDialogs, TheChoicesAreAnsweredByKeys)
{
    // Two documents in operation 20: Space on the second answer picks the whole operation, Enter
    // confirms.
    QString caption, prompt, second;
    OnModal([&](QWidget* w) {
        caption = w->windowTitle();
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("AskLabel"))) prompt = label->text();
        // A missing answer leaves the texts empty and fails the comparisons below; Return is sent
        // in either case, so the dialog does not stay open.
        auto* whole = w->findChild<QRadioButton*>(QStringLiteral("AskItem1"));
        if (whole) second = whole->text();
        Picture(w, "prov_dok_choice.png");
        if (whole) QTest::keyClick(whole, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_Return);
    });
    auto reg = Register(2);
    TDelProv prov;
    TTblInfo gx;
    EXPECT_EQ(ProvDokAction(prov, pdCancel, gx, reg.get(), nullptr), 6);
    EXPECT_EQ(caption, QStringLiteral("Отмена проводки"));
    EXPECT_TRUE(prompt.contains(QStringLiteral("В операции 20 от 09.03.2024 упомянуто несколько документов"))) << prompt.toStdString();
    EXPECT_EQ(second, QStringLiteral("Удалить всю операцию деликом"));
    // Both lines are gone, the one of the other document A1 too, and the register row of document
    // 2 is free again.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=20")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOMP FROM DOCS WHERE ID=2")), 0);

    // The last question refused with Escape.
    QString question;
    OnModal([&](QWidget* w) {
        question = w->findChildren<QLabel*>().isEmpty() ? QString() : w->windowTitle();
        // A message box can have more than one label, so the one with the question is picked by
        // its word; otherwise the window title is left to show in the failure.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("Удалить"))) question = l->text();
        Picture(w, "prov_dok_question.png");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    auto first = Register(1);
    // A fresh object, so nothing of the first cancellation reaches the second.
    TDelProv again;
    EXPECT_EQ(ProvDokAction(again, pdCancel, gx, first.get(), nullptr), 2);
    EXPECT_EQ(question, QStringLiteral("Удалить операцию с номером 10 от 07.03.2024 г.?"));
    // Refused: the journal line stays and document 1 keeps its operation number 10.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=10")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOMP FROM DOCS WHERE ID=1")), 10);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProvDokDialogs, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
