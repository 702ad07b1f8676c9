// The builder over the table dictionary offscreen: the dictionary's captions and hints in the
// table list and the field lists, the help button, and the window's place kept in CONFIG.DAT
// (a stored place off the screen or too large is not taken).

#include "common/forms/control_utils.h"
#include "common/help_topics.h"
#include "config/config_base.h"
#include "configdb/alias_man.h"
#include "queries/forms/xqb_dialog.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "query_view_fixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>

#include <memory>

namespace {

// Reads up to the terminating zero, so it takes only zero-terminated literals.
QString U(const char16_t* t) { return QString::fromUtf16(t); }

// Adds a table dictionary, the aliases and a recording help viewer to the base fixture. Open and
// Close bracket one life of the builder window, while Stored and Store reach the saved layout
// directly, between two such lives.
class XqbDialogTest : public QueryViewTest {
protected:
    void SetUp() override
    {
        // Has to come first: the database and the folder behind File are made there.
        QueryViewTest::SetUp();
        TConfigBase base;
        base.Create(File(QStringLiteral("TBLMAN.DAT")));
        base.SetSign(2, QStringLiteral("TB"));
        base.Close();
        // The empty store is created and closed before the manager is pointed at it; the
        // description below is then saved through the manager.
        GetTblMan()->SetStoreName(File(QStringLiteral("TBLMAN.DAT")));
        TTblInfo info;
        // The alias differs from the physical name on purpose of the lookup: the builder lists QC,
        // and the caption is found by PhysicalName. QREF gets no entry and so keeps the builder's
        // own caption.
        info.Alias = QStringLiteral("QC_ROWS");
        info.PhysicalName = QStringLiteral("QC");
        info.Caption = U(u"Строки запроса");
        info.Database = QStringLiteral("TRAMIN");
        TTblField* f = info.Fields.Add();
        f->FieldName = f->Alias = QStringLiteral("NAME");
        f->Caption = U(u"Наименование");
        f->Kind = 1;
        f->Length = 20;
        GetTblMan()->SaveTblInfo(info, false);
        // The standard aliases, as the logon leaves them.
        AliasMan().LoadFromIni(File(QStringLiteral("none.ini")));
        // The viewer captures this fixture, so TearDown has to remove it.
        SetHelpViewer([this](const QString& file, int context) { help << QStringLiteral("%1 %2").arg(file).arg(context); });
    }
    void TearDown() override
    {
        // The form goes first, while the builder, the viewer and the dictionary it works with are
        // still in place.
        form.reset();
        SetHelpViewer(nullptr);
        AliasMan().Clear();
        // The manager is shared by the whole test program, so its usual store name is put back.
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        QueryViewTest::TearDown();
    }
    void Open()
    {
        form = std::make_unique<TQBForm>(&builder);
        form->OpenDatabase(kDb, false);
        form->show();
        QApplication::processEvents();
    }
    void Close()
    {
        // Ending the dialog by reject is what writes the layout; destroying the form alone writes
        // nothing, as the second test shows.
        form->reject();
        form.reset();
    }
    // The stored layout properties, -1 for a missing one.
    std::vector<int> Stored()
    {
        // Stays empty when the store cannot be opened, which tells a missing store from missing
        // properties: those give six entries of -1.
        std::vector<int> out;
        TConfigBase store;
        if (!store.Open(GetConfigDatName(), false, QString())) return out;
        const int part = store.OpenPath(-1, TXQBuilderDialog::LayoutPath(), false, false);
        const int coll = part < 0 ? -1 : store.OpenCollection(part, QStringLiteral("LAYOUT"), false);
        // The order fixes the indexes used by the test: 30 and 40 are left and top, 50 and 60
        // width and height, 70 the width of the table list.
        for (int n : {20, 30, 40, 50, 60, 70}) {
            qint32 v = -1;
            // Set again after a failed read, so the result does not depend on what the read left
            // in v.
            if (coll < 0 || !store.ReadInteger(coll, n, v)) v = -1;
            out.push_back(v);
        }
        store.Close();
        return out;
    }
    // Changes one property of a layout already saved, so a test can plant values that the window
    // would not write itself.
    void Store(int number, int value)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(GetConfigDatName(), true, QString()));
        const int part = store.OpenPath(-1, TXQBuilderDialog::LayoutPath(), true, false);
        const int coll = store.OpenCollection(part, QStringLiteral("LAYOUT"), true);
        store.WriteInteger(coll, number, value);
        store.CloseCollection(coll);
        store.Close();
    }
    // Compares in upper case because the driver decides the case of listed names. The index serves
    // both the model's list and the rows of QBTables.
    int ListIndex(const char* table)
    {
        for (int i = 0; i < int(form->Model.TableList.size()); ++i)
            if (form->Model.ListedTable(i)->TableName.toUpper() == QString::fromUtf8(table)) return i;
        return -1;
    }

    // Declared before form, which holds its address, and therefore destroyed after it.
    TXQBuilderDialog builder;
    std::unique_ptr<TQBForm> form;
    QStringList help;
};

TEST_F(XqbDialogTest, TablesAndFieldsShowTheDictionarysCaptionsAndTheHelpButtonOpensItsPage)
{
    Open();
    const int qc = ListIndex("QC");
    const int qref = ListIndex("QREF");
    ASSERT_GE(qc, 0);
    ASSERT_GE(qref, 0);
    const QString qcName = form->Model.ListedTable(qc)->TableName;
    EXPECT_EQ(form->QBTables->item(qc)->text(), U(u"Строки запроса (") + qcName + u')');
    EXPECT_TRUE(form->QBTables->item(qc)->toolTip().startsWith(U(u"Строки запроса\nСУБД: ")));
    EXPECT_EQ(form->QBTables->item(qref)->text(), U(u"Таблица ") + form->Model.ListedTable(qref)->TableName);

    // Placed on the area, the table's fields take the dictionary's captions.
    QMimeData* data = form->TableDragData(qc);
    // A drop is preceded by an enter event in a real drag, so the area gets both in that order.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(form->QBArea, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(form->QBArea, &drop);
    // sendEvent returns only after the area has handled the event, and the events do not own the
    // data, so it is deleted here.
    delete data;
    QApplication::processEvents();
    // Stops the test before front() is called on an empty list.
    ASSERT_EQ(form->Model.Tables().size(), 1u);
    TQBLbx* fields = form->PanelOf(form->Model.Tables().front().get())->FieldList;
    QStringList captions;
    for (int i = 0; i < fields->count(); ++i) captions << fields->item(i)->text();
    EXPECT_TRUE(captions.contains(U(u"Наименование (NAME)"))) << captions.join(u'|').toStdString();
    // The dictionary describes only NAME, so ID falls back to the builder's caption.
    EXPECT_TRUE(captions.contains(U(u"Поле ID")) || captions.contains(U(u"Поле id")));

    auto* button = form->findChild<QPushButton*>(QStringLiteral("HelpButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), U(u"Справка"));
    EXPECT_GT(button->geometry().left(), form->BitBtn2->geometry().left());
    QTest::mouseClick(button, Qt::LeftButton);
    // Comparing the whole list also proves that one click called the viewer once.
    EXPECT_EQ(help, QStringList{QStringLiteral("..\\help\\Tramin2.hlp 82")});
    // The builder's own page of the help.
    const THelpPage page = ResolveHelpContext(QStringLiteral("..\\help\\Tramin2.hlp"), 82);
    EXPECT_EQ(page.resource, QStringLiteral(":/help/tramin2/query_builder.html"));
    EXPECT_TRUE(page.own);
    EXPECT_TRUE(QFile::exists(page.resource));
    form->grab().save(QDir::current().filePath(QStringLiteral("xqb_dialog_captions.png")));
}

TEST_F(XqbDialogTest, TheWindowsPlaceIsKeptInTheConfigurationStore)
{
    // No store: the window opens in its designed size and nothing is created.
    Open();
    const QSize designed = form->size();
    // Hidden and destroyed without Close, so no layout is saved and the check for CONFIG.DAT
    // holds.
    form->hide();
    form.reset();
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("CONFIG.DAT"))));

    Open();
    form->setGeometry(40, 50, 700, 500);
    QApplication::processEvents();
    // Set after the new geometry has been processed, as resizing would share out the panes again.
    // The splitter may adjust 500 and 200, so the width really reached is read below and compared
    // later.
    form->VSplitter->setSizes({500, 200});
    QApplication::processEvents();
    const int tables = form->QBTables->width();
    Close();
    const std::vector<int> stored = Stored();
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(stored[1], 40);
    EXPECT_EQ(stored[2], 50);
    EXPECT_EQ(stored[3], 700);
    EXPECT_EQ(stored[4], 500);
    EXPECT_EQ(stored[5], tables);

    Open();
    EXPECT_EQ(form->geometry(), QRect(40, 50, 700, 500));
    EXPECT_EQ(form->QBTables->width(), tables);
    Close();

    // Sizes beyond the screen give the window's own; a list as wide as 0.9 of the window and a
    // place off the screen are not taken.
    const QRect screen = QApplication::primaryScreen()->geometry();
    // One pixel wider than the screen is enough to refuse the size.
    Store(50, screen.width() + 1);
    Store(60, 5);
    Store(70, 10000);
    Open();
    // The place is still taken although the size is refused.
    EXPECT_EQ(form->geometry().topLeft(), QPoint(40, 50));
    EXPECT_EQ(form->size(), designed);
    EXPECT_LT(form->QBTables->width(), 10000);
    // Closing saves the layout again, so the planted values are replaced before the next round.
    Close();
    // A left edge equal to the screen's width lies just past the right border. The size of 600 by
    // 400 is smaller than one accepted above, yet it is refused along with the place.
    Store(30, screen.width());
    Store(50, 600);
    Store(60, 400);
    Open();
    EXPECT_EQ(form->size(), designed);
    Close();
}

}  // namespace
