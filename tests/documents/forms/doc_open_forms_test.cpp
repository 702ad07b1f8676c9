// A register's documents in their screen form, by keys: F9 opens the current document, a posted
// one answered No opens for viewing, Ctrl+N adds one whose number and date typed and OK store it.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "documents/forms/doc_open_form.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_new_rows.h"
#include "documents/ree_open.h"
#include "fixedassets/default_forms.h"
#include "platform/db/query.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/m_bases.h"
#include "screenforms/standard_register.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class DocOpenWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        TTblInfo sprDok;
        Describe(sprDok, QStringLiteral("SPR_DOK"));
        AddField(sprDok, "TIP", 0, 0, 0, {}, 11);
        AddField(sprDok, "NAME_D", 1, 30);
        AddField(sprDok, "NAME_R", 1, 20);
        AddField(sprDok, "NAME_SD", 1, 20);
        MakeTable(sprDok, {{1, QStringLiteral("Накладная"), QStringLiteral("DOCS_TF"), QStringLiteral("DOC_FORM;")}});
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20, 0, QStringLiteral("Номер"))->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2, 0, 0, QStringLiteral("Дата"))->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(docs, "NOM", 0, 0, 0, QStringLiteral("Проводка"), 11)->ElementName = QStringLiteral("DOC@NOM");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        MakeTable(docs, {{1, 1, QStringLiteral("1"), QDate(2024, 3, 1), 0}, {2, 1, QStringLiteral("2"), QDate(2024, 3, 5), 7}});
        Save("DOCS_TF", "Накладные", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("DOCS");
            info.Columns.Clear();
            for (const char* f : {"NOM_D", "DATA_D", "NOM"}) {
                TTfColumn& c = *info.Columns.Add();
                c.FieldAlias = QString::fromLatin1(f);
            }
        });
        MakeForms();
        saved_ = ReeHandlerSteps();
        InitReeHandlers();
        InstallRegisterGuards();
        InstallRegisterNewRows();
        InstallRegisterOpening();
        InstallDocOpenForm();
        ReeHandlerSteps().Init = [](TTfREE&, TTfCom& com) { com.TempCargo = new TReeCargo(1, 0, 0, {}, {}, {}, {}, {}); };
        RegisterReeTfCom();
        // No parameter database: the settings answer their defaults.
        previousConfig_ = SetConfigDB(nullptr);
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        SetConfigDB(previousConfig_);
        SetMenuFileNameProvider({});
        ResetMenuFileWarning();
        DoneReeHandlers();
        ReeHandlerSteps() = saved_;
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        TfWindow::TearDown();
    }
    // The places and the document's stored screen form.
    void MakeForms()
    {
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content + QStringLiteral("/forms")));
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(R"(base name=ID_D type=integer caption="Идентификатор документа"
base name=NOM type=integer caption="Номер операции"
place group=DOC name=ID base=ID_D field=ID caption="Идентификатор документа" table=REE
place group=DOC name=NOM base=NOM field=NOM caption="Номер операции" table=REE
)");
        text.close();
        QFile form(QDir(content).filePath(QStringLiteral("forms/DOC_FORM.FRM")));
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write(R"(form DOC_FORM
caption "Накладная"
table DOCS
size 320 120
control TWizCtlEdit eNOM_D 12 12 150 22 place="DOC@NOM_D" taborder=0
control TWizCtlEdit eDATA_D 12 40 100 22 place="DOC@DATA_D" taborder=1
control TWizCtlButton bOk 130 84 88 26 default=true result=1 text="OK" taborder=2
control TWizCtlButton bCancel 224 84 88 26 cancel=true result=2 text="Отмена" taborder=3
)");
        form.close();
        ASSERT_NO_THROW(InstallDefaultForms(dir.Path(), content));
        // The program's menu file, which the forms' store list reads.
        TConfigBase menu;
        ASSERT_TRUE(menu.Create(dir.File(QStringLiteral("ADMIN.DAT"))));
        menu.SetSign(1, QStringLiteral("ME"));
        menu.Close();
        SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
        ResetMenuFileWarning();
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
    }
    QString Stored(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{sql};
        q.Open();
        const QString v = q.IsEmpty() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return v;
    }
    // Runs `act` on the document's form once it is shown; false when none shows.
    std::shared_ptr<bool> OnForm(std::function<void(TInterpForm&)> act)
    {
        auto done = std::make_shared<bool>(false);
        auto* timer = new QTimer(&main.area);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [=] {
            auto* f = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            *done = true;
            act(*f);
        });
        timer->start();
        return done;
    }
    void Shot(QWidget& w, const char* name)
    {
        QApplication::processEvents();
        const QImage shot = w.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(QString::fromLatin1(name));
    }
    static QString EditText(TInterpForm& f, const char* name)
    {
        auto* e = f.findChild<TMasEdit*>(QLatin1String(name));
        return e ? e->text().trimmed() : QStringLiteral("<none>");
    }

private:
    TReeHandlerSteps saved_;
    TConfigDB* previousConfig_ = nullptr;
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, DocOpenWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(DocOpenWindow, F9OpensTheCurrentDocumentAPostedOneAnsweredNoForViewingAndCtrlNAddsOne)
{
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    ScriptedPrompts prompts;

    // The current document, editable.
    auto first = OnForm([&](TInterpForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Накладная"));
        EXPECT_EQ(EditText(f, "eNOM_D"), QStringLiteral("1"));
        EXPECT_FALSE(f.ViewMode());
        Shot(f, "doc_open_current.png");
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(*first);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();

    // The posted one: No opens it for viewing.
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    prompts.Answer(mrNo, QStringLiteral("Вы уверены, что можно вносить корректировки?"));
    auto posted = OnForm([&](TInterpForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Накладная (просмотр)"));
        EXPECT_TRUE(f.ViewMode());
        Shot(f, "doc_open_posted_view.png");
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(*posted);
    EXPECT_TRUE(prompts.AllAnswered());

    // A new one: its number and date typed, OK.
    auto added = OnForm([&](TInterpForm& f) {
        auto* number = f.findChild<TMasEdit*>(QStringLiteral("eNOM_D"));
        auto* date = f.findChild<TMasEdit*>(QStringLiteral("eDATA_D"));
        ASSERT_TRUE(number && date);
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("15"));
        QTest::keyClick(number, Qt::Key_Return);
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, QStringLiteral("15.03.2024"));
        QTest::keyClick(date, Qt::Key_Return);
        Shot(f, "doc_open_new.png");
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(*added);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM DOCS")), QStringLiteral("3"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT TYP_D FROM DOCS WHERE NOM_D = '15'")), QStringLiteral("1"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    Shot(main.area, "doc_open_register.png");
}

}  // namespace
