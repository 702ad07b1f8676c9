// The Word designer's insert commands and its table dialog driven on the offscreen platform
// over a template in the template folder: a table of a database table built, saved and filled
// by the run for its three records (checked against SQL and read by the office program); the
// dialog's columns, limits, detail row and query source; and each command's refusals and edits
// at the insertion point chosen in the structural view.

#include "../../addins/print_data_function.h"
#include "../../queries/query_store_fixture.h"
#include "screenforms/form_store_fixture.h"

#include "common/app_exception.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "fixedassets/package_params.h"
#include "formula/descript.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_fixture.h"
#include "platform/os/locations.h"
#include "queries/query_info.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/doc_fmls.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/wrd_preferences.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/forms/word_prt_insert.h"
#include "screenforms/forms/wrd_frm_table.h"
#include "screenforms/word_run.h"
#include "screenforms/word_server.h"
#include "support/modal_window.h"
#include "support/office_program.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_man.h"
#include "platform/os/export_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

namespace fx = docx_fixture;

// The document data function of the type WRD: the common requests, then one array "TOVS" over
// DDF_LINES.
qintptr WordInsertPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    qintptr answer = 0;
    if (env && env->Version == 2 && PrintArrayCommonRequest(request, array, argument, answer)) return answer;
    return ServePrintData(env, request, array, argument);
}
const TExportRegistration regWordInsert("WordInsertPrintData", &WordInsertPrintData);

QString S(const char* text) { return QString::fromUtf8(text); }
const QString kSep = QStringLiteral("»");
const QString kBar = QStringLiteral("¦");

// The texts of a table's rows, cells joined by "|".
QStringList RowTexts(const TDocxTable& t, int columns)
{
    QStringList rows;
    for (int r = 1; r <= t.RowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c) cells << t.CellText(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The default texts of a row's fields in order, "·" for a cell without one.
QStringList RowItems(TDocxDocument& d, const TDocxTable& t, int row, int columns)
{
    QStringList out;
    for (int c = 1; c <= columns; ++c) {
        std::vector<TDocxFormField> f = d.FormFields(TDocxParagraph(t.CellParagraph(row, c)));
        out << (f.empty() ? QStringLiteral("·") : f[0].Default());
    }
    return out;
}

QString Picture(QWidget* w, const char* name)
{
    const QString p = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png"));
    w->grab().save(p);
    return p;
}

// Whether the run that begins the last field of that default carries the run property.
bool FieldHas(const QString& file, const QString& def, const char* property)
{
    const QByteArray b = docx_fixture::ReadEntry(file, "word/document.xml");
    pugi::xml_document xml;
    if (!xml.load_buffer(b.constData(), size_t(b.size()))) return false;
    const std::string want = def.toStdString();
    pugi::xml_node last;
    for (const pugi::xpath_node& n : xml.select_nodes("//w:default"))
        if (want == n.node().attribute("w:val").value()) last = n.node();
    return last && last.parent().parent().parent().parent().child("w:rPr").child(property);
}

class WordInsert : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        if (HasFailure()) return;
        SetRegistryFolder(dir.Path());
        RegisterPackageParams(*cfg);
        templates = dir.File(QStringLiteral("templates")) + u'/';
        ASSERT_TRUE(QDir().mkpath(templates));
        TDescript* d = cfg->FindDescript(QStringLiteral("cfg_p_st"), 3);
        ASSERT_TRUE(d);
        ASSERT_TRUE(cfg->WriteStr(*d, templates));
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        // The preferences as the test sets them, never read from the store.
        prefs = WordDesignerPrefs();
        WordDesignerPrefs() = TWordDesignerPrefs();
        WordDesignerPrefs().Loaded = true;

        // A template: a heading with a formula and a plain field, a table with its item and a
        // formula in its detail row, and a closing line.
        file = templates + QStringLiteral("AKT.docx");
        const QString item = QStringLiteral("zsql»TableReg»»GOODS»»2");
        const std::string body =
            fx::Para(fx::Text("Акт ") + fx::Field("NUM", "zsql»Fml»»2+2»", "1") + fx::Field("PLAIN", "plain", "p")) +
            fx::Para(fx::Field("T", item.toStdString(), "t")) +
            fx::Table(fx::Row(fx::Cell(fx::Text("Товар")) + fx::Cell(fx::Text("Сумма")) + fx::Cell(fx::Text(""))) +
                      fx::Row(fx::Cell(fx::Field("N", "zsql»Fml»»GOODS.NAIM»", "n")) + fx::Cell(fx::Para("")) +
                              fx::Cell(fx::Field("I", "zsql»Image»1»PIC", "i"))) +
                      fx::Row(fx::Cell(fx::Text("Итого")) + fx::Cell(fx::Text("")) + fx::Cell(fx::Text("")))) +
            fx::Para(fx::Text("Конец")) + fx::A4Section();
        ASSERT_TRUE(fx::WriteZip(file, fx::Package(body)));
        path.Alias = QStringLiteral("AKT");
        path.Caption = S("Акт");
        path.WordFile = QStringLiteral("AKT.docx");
        path.DatFile = QStringLiteral("TMPLS.DAT");

        // GOODS with three records; a table of 64 fields only described.
        TTblInfo goods;
        goods.Alias = goods.PhysicalName = QStringLiteral("GOODS");
        goods.Database = QStringLiteral("TRAMIN");
        goods.Caption = S("Товары");
        AddField(goods, QStringLiteral("ID"), 0, 0, 0)->SubType = 15;
        AddField(goods, QStringLiteral("NAIM"), 1, 20)->Caption = S("Наименование");
        AddField(goods, QStringLiteral("SUMMA"), 0, 12, 2)->Caption = S("Сумма");
        AddField(goods, QStringLiteral("DATA"), 2)->Caption = S("Дата");
        TTblField* pic = AddField(goods, QStringLiteral("PIC"), 4);
        pic->SubType = 134;
        pic->Caption = S("Фото");
        goods.Fields.GetItem(0)->Caption = S("Код");
        {
            TTable t;
            t.DatabaseName = goods.Database;
            t.TableName = goods.PhysicalName;
            goods.FillFieldDefs(t.FieldDefs());
            t.CreateTable();
        }
        Exec(S("INSERT INTO GOODS (ID, NAIM, SUMMA) VALUES (1, 'Болт', 10.5)"));
        Exec(S("INSERT INTO GOODS (ID, NAIM, SUMMA) VALUES (2, 'Гайка', 4.25)"));
        Exec(S("INSERT INTO GOODS (ID, NAIM, SUMMA) VALUES (3, 'Шайба', 100)"));
        GetTblMan()->SaveTblInfo(goods, false);
        TTblInfo wide;
        wide.Alias = wide.PhysicalName = QStringLiteral("WIDE");
        for (int i = 1; i <= 64; ++i) AddField(wide, QStringLiteral("F%1").arg(i), 1, 5);
        GetTblMan()->SaveTblInfo(wide, false);
        GetTblMan()->LoadList();
        TConfigBase forms;
        ASSERT_TRUE(forms.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        forms.SetSign(2, QStringLiteral("TF"));
        forms.Close();
        tfStore = GetTfMan()->StoreName;
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->ListLoaded = false;

        // A query with a parameter of undetermined type and one of a number.
        auto q = SimpleQuery(QStringLiteral("GOODS_Q"), QStringLiteral("SELECT NAIM, SUMMA FROM GOODS WHERE ID > :P"));
        q->DatabaseName = QStringLiteral("TRAMIN");
        q->Description = S("Товары запросом");
        for (const auto& [name, type, caption] : {std::tuple{"NAIM", qvtString, "Товар"}, {"SUMMA", qvtNumber, "Сумма\r\nруб."},
                                                  {"FOTO", qvtPicture, "Фото"}}) {
            TFieldDesc* f = q->Fields.Add();
            f->Name = QLatin1String(name);
            f->TypeCode = type;
            f->Description = S(caption);
        }
        AddParam(*q, QStringLiteral("P"), qvtNumber, QStringLiteral("0"));
        AddParam(*q, QStringLiteral("X"), qvtUnknown, QString());
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("QUERIES.DAT")));
        store.SetSign(2, QStringLiteral("QR"));
        q->Save(store);
        store.Close();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TWordPrt*>(w)) {
                d->SetModified(false);
                d->close();
            }
        QApplication::processEvents();
        WordDesignerPrefs() = prefs;
        if (ownTypes) {
            GetTTypeMan()->GetItems().Clear();
            GetTTypeMan()->Loaded = false;
        }
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = tfStore;
        GetTfMan()->ListLoaded = false;
        SetCurrentUserKindProvider({});
        SetRegistryFolder({});
        FormStoreTest::TearDown();
    }
    TWordPrt* Open()
    {
        TWordPrt* d = OpenWordDesigner(1, path);
        if (d) d->show();
        return d;
    }
    // The node of the structural view whose text starts so becomes the insertion point.
    static void Point(TWordPrt* d, const QString& start)
    {
        for (QTreeWidgetItemIterator it(d->Structure()); *it; ++it)
            if ((*it)->text(0).startsWith(start) || (*it)->text(0).contains(QStringLiteral(" = ") + start)) {
                d->Structure()->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << "no node " << start.toStdString();
    }
    static TColPanel* Row(TWrdFrmTable* t, const char* field)
    {
        for (TColPanel* r : t->Rows())
            if (r->FieldName() == QLatin1String(field)) return r;
        return nullptr;
    }
    // The table command with the dialog driven by `drive` once it is up.
    std::shared_ptr<bool> Dialog(TWordPrt* d, std::function<void(TWrdFrmTable*)> drive)
    {
        auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TWrdFrmTable*>(w) != nullptr; },
                                   [drive](QWidget* w) { drive(qobject_cast<TWrdFrmTable*>(w)); });
        QTest::mouseClick(d->Insert()->sbNewGrid, Qt::LeftButton);
        return ran;
    }
    // The default of the first field of the paragraph whose text starts so.
    static QString ItemOf(TDocxDocument& doc, const std::vector<TDocxParagraph>& paragraphs, size_t i)
    {
        if (i >= paragraphs.size()) return QString();
        std::vector<TDocxFormField> f = doc.FormFields(paragraphs[i]);
        return f.empty() ? QString() : f[0].Default();
    }

    ScriptedPrompts prompts;
    QString templates, file, tfStore;
    TWizIO::TFormPath path;
    TWordDesignerPrefs prefs;
    bool ownTypes = false;  // the test made table types of its own
};

TEST_P(WordInsert, ATableOfADatabaseTableIsBuiltSavedAndFilledForEachRecord)
{
    TWordPrt* d = Open();
    ASSERT_NE(d, nullptr);
    Point(d, S("Абзац: Конец"));
    WordDesignerPrefs().Styles[int(TWordFmlPlace::InTable)].Italic = true;
    WordDesignerPrefs().Styles[int(TWordFmlPlace::InTotals)].Bold = true;
    QString dialogPng;
    auto ran = Dialog(d, [&](TWrdFrmTable* t) {
        // No document tables: the tab "Таблица" comes first and is active.
        ASSERT_EQ(t->tcWhat->count(), 2);
        EXPECT_EQ(t->tcWhat->tabText(0), S("Таблица"));
        EXPECT_EQ(t->tcWhat->tabText(1), S("SQL запрос"));
        EXPECT_EQ(t->windowTitle(), S("Создать таблицу"));
        EXPECT_FALSE(t->gcbDocTables->isVisible());
        EXPECT_EQ(t->gbCond->text(), S("Условие отбора..."));
        t->gcbTables->setCurrentIndex(t->gcbTables->findText(QStringLiteral("GOODS")));
        ASSERT_EQ(t->Rows().size(), 5u);
        EXPECT_EQ(t->lColumns->text(), S("Колонки (5)"));
        // The counter is listed unticked; numbers offer a total; text, date and picture do not.
        EXPECT_FALSE(Row(t, "ID")->Shown());
        EXPECT_TRUE(Row(t, "ID")->TotalBox->isVisibleTo(t));
        EXPECT_FALSE(Row(t, "NAIM")->TotalBox->isVisibleTo(t));
        EXPECT_FALSE(Row(t, "DATA")->TotalBox->isVisibleTo(t));
        EXPECT_TRUE(Row(t, "SUMMA")->TotalBox->isVisibleTo(t));
        EXPECT_TRUE(Row(t, "PIC")->IsPicture);
        EXPECT_EQ(t->sbShow->text(), S("Показать (4)"));
        // A click on a caption chooses the row: its caption blue, the focus on its show box.
        QTest::mouseClick(Row(t, "SUMMA")->NameLabel, Qt::LeftButton);
        EXPECT_TRUE(Row(t, "SUMMA")->ShowBox->hasFocus());
        EXPECT_TRUE(Row(t, "SUMMA")->ShowMark->isVisible());
        QTest::mouseClick(Row(t, "SUMMA")->TotalBox, Qt::LeftButton);
        EXPECT_TRUE(Row(t, "SUMMA")->Totalled());
        QTest::mouseClick(Row(t, "DATA")->ShowBox, Qt::LeftButton);
        EXPECT_EQ(t->sbShow->text(), S("Показать (3)"));
        QTest::mouseClick(t->cbAddRowNum, Qt::LeftButton, {}, QPoint(6, t->cbAddRowNum->height() / 2));
        dialogPng = Picture(t, "word_table_dialog");
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
    });
    ASSERT_TRUE(*ran);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(d->IsModified());

    // The item's line below "Конец", then the table: heading, detail row, totals row.
    TDocxDocument& doc = d->Document();
    const std::vector<TDocxParagraph> paragraphs = doc.Paragraphs();
    ASSERT_EQ(paragraphs.size(), 5u);
    EXPECT_EQ(paragraphs[2].Text(), S("Конец"));
    EXPECT_EQ(ItemOf(doc, paragraphs, 3), S("zsql»TableReg»»GOODS»»2"));
    const TDocxTable table = doc.TableAfter(paragraphs[3]);
    ASSERT_FALSE(table.IsNull());
    EXPECT_EQ(doc.ColumnCount(table), 4);
    EXPECT_EQ(RowTexts(table, 4)[0], S("№ строки|Наименование|Сумма|Фото"));
    EXPECT_EQ(RowItems(doc, table, 2, 4),
              (QStringList{S("zsql»Fml»»СТРОКА»"), S("zsql»Fml»»GOODS.NAIM»"), S("zsql»Fml»»GOODS.SUMMA»"), S("zsql»Image»1»PIC")}));
    EXPECT_EQ(RowItems(doc, table, 3, 4), (QStringList{S("·"), S("·"), S("zsql»Fml»»СУМ_КОЛОН»"), S("·")}));
    const QStringList tree = [&] {
        QStringList out;
        for (QTreeWidgetItemIterator it(d->Structure()); *it; ++it) out << (*it)->text(0);
        return out;
    }();
    EXPECT_TRUE(tree.contains(S("Таблица, строк: 3"))) << tree.join(u'|').toStdString();
    Picture(d, "word_prt_structure");

    // Saved and run: one row per record, the total under the sum, as SQL gives them.
    ASSERT_TRUE(d->Save());
    // The detail row's fields in the style "В таблице", the total in "В итогах таблицы".
    EXPECT_TRUE(FieldHas(file, S("zsql»Fml»»GOODS.NAIM»"), "w:i"));
    EXPECT_FALSE(FieldHas(file, S("zsql»Fml»»GOODS.NAIM»"), "w:b"));
    EXPECT_TRUE(FieldHas(file, S("zsql»Fml»»СУМ_КОЛОН»"), "w:b"));
    EXPECT_FALSE(FieldHas(file, S("zsql»Image»1»PIC"), "w:i"));
    TMasOb places;
    TEvaluate ev;
    TEvIdsBF own{QString(), QString()};
    ev.AddIds(&own, true, false);
    TWordIntrpInputs in;
    in.TemplatesFolder = templates;
    in.TemplateFile = QStringLiteral("AKT.docx");
    in.Array = &places;
    in.Evaluator = &ev;
    in.OwnIds = &own;
    TWordIntrpOutcome out;
    {
        TWIntrpThread run(in, out);
        RunWordInterpretation(run);
    }
    ev.RemoveIds(&own, false);
    ASSERT_FALSE(out.Failed);
    TDocxDocument filled;
    filled.Open(out.WorkingCopy);
    const std::vector<TDocxTable> tables = filled.Tables();
    ASSERT_EQ(tables.size(), 2u);
    const QStringList rows = RowTexts(tables[1], 4);
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT NAIM, SUMMA FROM GOODS ORDER BY ID");
    q.Open();
    QStringList expected{S("№ строки|Наименование|Сумма|Фото")};
    double total = 0;
    for (int n = 1; !q.Eof(); ++n, q.Next()) {
        const double sum = q.FieldByName(QStringLiteral("SUMMA")).AsFloat();
        total += sum;
        expected << QString::number(n) + u'|' + q.FieldByName(QStringLiteral("NAIM")).AsString() + u'|' +
                        QString::number(sum).replace(u'.', u',') + u'|';
    }
    ASSERT_EQ(rows.size(), 5) << rows.join(u'\n').toStdString();
    for (int i = 0; i < 4; ++i) {
        // The number's text follows the run's own format: compared by its digits.
        QString got = rows[i];
        EXPECT_EQ(got.replace(u'.', u','), expected[i]) << rows.join(u'\n').toStdString();
    }
    QString last = rows[4];
    EXPECT_EQ(last.replace(u'.', u','), S("||") + QString::number(total).replace(u'.', u',') + u'|') << rows.join(u'\n').toStdString();
    EXPECT_EQ(out.Errors, 0);

    if (LibreOffice().isEmpty()) GTEST_SKIP() << "no soffice";
    TempFolder pdfs;
    const QString pdf = Convert(out.WorkingCopy, QStringLiteral("pdf"), pdfs);
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(S("№ строки Наименование Сумма Фото"))) << text.toStdString();
    for (const char* line : {"1 Болт", "2 Гайка", "3 Шайба"}) EXPECT_TRUE(text.contains(S(line))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(total).replace(u'.', u',')) || text.contains(QString::number(total)))
        << text.toStdString();
}

// The dialog's refusals keep it open and insert nothing; a detail row of 3 gives two heading
// rows above it, so that the item and the table agree; the query source with its file and
// parameters; Cancel leaves the document as it was.
TEST_P(WordInsert, TheDialogsLimitsDetailRowAndQuerySource)
{
    TWordPrt* d = Open();
    ASSERT_NE(d, nullptr);
    Point(d, S("Абзац: Конец"));
    const size_t before = d->Document().Paragraphs().size();
    auto ran = Dialog(d, [&](TWrdFrmTable* t) {
        t->gcbTables->setCurrentIndex(t->gcbTables->findText(QStringLiteral("WIDE")));
        prompts.Answer(mrOk, S("Число колонок не должно превышать 63"));
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
        EXPECT_TRUE(t->isVisible());
        // None shown is refused as well.
        t->sbShow->menu()->actions()[1]->trigger();
        EXPECT_EQ(t->sbShow->text(), S("Показать (0)"));
        prompts.Answer(mrOk, S("Не выбрано ни одной колонки таблицы"));
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
        EXPECT_TRUE(t->isVisible());
        QTest::mouseClick(t->gbCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(d->Document().Paragraphs().size(), before);
    EXPECT_TRUE(d->Document().Tables().size() == 1u);
    EXPECT_FALSE(d->IsModified());

    size_t told = prompts.shown().size();
    ran = Dialog(d, [&](TWrdFrmTable* t) {
        t->gcbTables->setCurrentIndex(t->gcbTables->findText(QStringLiteral("WIDE")));
        QTest::mouseClick(Row(t, "F64")->ShowBox, Qt::LeftButton);
        EXPECT_EQ(t->CountShown(), 63);
        t->rseDRS->setValue(3);
        // A table formula goes on its own line between the item's line and the table.
        t->Sums().Add(new TPrtItem(QStringLiteral("WIDE.F1"), QStringLiteral("S"), QString(), QString()));
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
    });
    ASSERT_TRUE(*ran);
    EXPECT_EQ(prompts.shown().size(), told) << prompts.Texts().join(u'\n').toStdString();
    {
        TDocxDocument& doc = d->Document();
        const std::vector<TDocxParagraph> p = doc.Paragraphs();
        ASSERT_GE(p.size(), 3u);
        EXPECT_EQ(ItemOf(doc, p, p.size() - 3), S("zsql»TableReg»»WIDE»»3"));
        EXPECT_EQ(ItemOf(doc, p, p.size() - 2), S("zsql»FmlTable»S»WIDE.F1"));
        const TDocxTable t = doc.TableAfter(p[p.size() - 2]);
        ASSERT_FALSE(t.IsNull());
        EXPECT_EQ(doc.ColumnCount(t), 63);
        EXPECT_EQ(t.RowCount(), 4);
        EXPECT_TRUE(doc.FormFields(t, 2).empty());
        EXPECT_EQ(doc.FormFields(t, 3).size(), 63u);
        // A cell of the detail row is of row kind 1 by the item.
        WordCtl::TWordServer server(doc);
        const std::vector<TDocxTable> all = doc.Tables();
        ASSERT_TRUE(server.GotoCell(int(all.size()), 3, 1));
        WordCtl::TWordTableItem item;
        int kind = -1;
        ASSERT_TRUE(server.FindTableItem(item, kind));
        EXPECT_EQ(kind, 1);
    }

    // The query: its undetermined parameter told on listing, refused on "Параметры..." and
    // on OK; with the parameters set the source carries the file, a value and a formula.
    Point(d, S("Абзац: Конец"));
    prompts.Answer(mrOk, S("Не определен тип параметра 'X' в запросе."));
    ran = Dialog(d, [&](TWrdFrmTable* t) {
        t->tcWhat->setCurrentIndex(t->SqlTab);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(t->gbCond->text(), S("Параметры..."));
        EXPECT_EQ(t->gcbSQL->currentText(), QStringLiteral("GOODS_Q"));
        ASSERT_EQ(t->Rows().size(), 3u);
        EXPECT_EQ(t->Rows()[1]->NameLabel->text(), S("Сумма руб."));
        EXPECT_TRUE(t->Rows()[1]->TotalBox->isVisibleTo(t));
        EXPECT_FALSE(t->Rows()[0]->TotalBox->isVisibleTo(t));
        EXPECT_TRUE(t->Rows()[2]->IsPicture);
        ASSERT_EQ(t->QueryParams().Count(), 2);
        prompts.Answer(mrOk, S("Не определен тип как минимум одного параметра 'X' в запросе.\nОткройте"));
        QTest::mouseClick(t->gbCond, Qt::LeftButton);
        prompts.Answer(mrOk, S("Запрос не может быть вставлен в документ."));
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
        EXPECT_TRUE(t->isVisible());
        t->QueryParams()[1]->Type = vtString;
        t->QueryParams()[0]->Value = TMValue(5);
        t->QueryParams()[1]->IsValue = false;
        t->QueryParams()[1]->Value = TMValue(QStringLiteral("DOC.KOD"));
        // A blank file name goes back to the default and the list is read again.
        t->geSqlDatFileName->clear();
        QMetaObject::invokeMethod(t->geSqlDatFileName, "editingFinished");
        EXPECT_EQ(t->geSqlDatFileName->text(), QStringLiteral("QUERIES.DAT"));
        WordCtl::TWordTableItem item;
        t->BuildTableItem(item);
        EXPECT_EQ(WordCtl::ItemText(item), S("zsql»TableSQL(QUERIES.DAT)¦P¦5¦X¦<{DOC.KOD}>»»GOODS_Q»»2")) << WordCtl::ItemText(item).toStdString();
        QTest::mouseClick(t->gbCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

// Each command at the insertion point: its refusal with the document unchanged, or its edit.
TEST_P(WordInsert, CommandsWorkOrRefuseWhereThePointStands)
{
    TWordPrt* d = Open();
    ASSERT_NE(d, nullptr);
    TWordPrtInsert& cmd = *d->Insert();
    const QString program = ApplicationTitle();
    struct Case {
        const char* node;
        QToolButton* TWordPrtInsert::*button;
        QString message;
    };
    const Case refusals[] = {
        {"PLAIN = plain", &TWordPrtInsert::rsbFml, S("Данное поле не содержит формулы ") + program},
        {"NUM = ", &TWordPrtInsert::rsbImage, S("Данное поле не содержит изображения ") + program},
        {"N = ", &TWordPrtInsert::sbNewGrid, S("Нельзя вставить таблицу внутрь другой таблицы")},
        {"Таблица, строк", &TWordPrtInsert::sbNewGrid, S("Нельзя вставить таблицу внутрь другой таблицы")},
        {"NUM = ", &TWordPrtInsert::sbNewGrid, S("Нельзя вставить таблицу внутрь поля")},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.node);
        Point(d, S(c.node));
        prompts.Answer(mrOk, c.message);
        QTest::mouseClick(cmd.*c.button, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_FALSE(d->IsModified());
    }
    // A picture outside tables comes from the document's places: here there are none to offer.
    Point(d, S("Абзац: Конец"));
    prompts.Answer(mrOk, S("Нет ни одного элемента подходящего типа!"));
    QTest::mouseClick(cmd.rsbImage, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(d->IsModified());

    // "Формулы документа..." and "Предпочтения..." open the designer's own dialogs.
    for (QToolButton* button : {cmd.rsbFmlDoc, cmd.miPreferences}) {
        auto shown = WhenModalWindow(
            [](QWidget* w) { return qobject_cast<TDocFmls*>(w) != nullptr || qobject_cast<TWrdPreferences*>(w) != nullptr; },
            [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(*shown) << button->text().toStdString();
    }
    EXPECT_FALSE(d->IsModified());

    // "Параметры документа": a new parameter marks the template modified and is stored with
    // its item by the save; it is then offered to the formulas.
    {
        auto ran = WhenModalWindow([](QWidget* w) { return w->findChild<QWidget*>(QStringLiteral("bnNew")) != nullptr; },
                                   [](QWidget* w) {
                                       QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("bnNew")), Qt::LeftButton);
                                       QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("bnOk")), Qt::LeftButton);
                                   });
        QTest::mouseClick(cmd.rsbDocParams, Qt::LeftButton);
        ASSERT_TRUE(*ran);
        EXPECT_TRUE(d->IsModified());
        ASSERT_EQ(cmd.TemplateParams().Count(), 1);
        EXPECT_TRUE(cmd.ParamIds() != nullptr);
        ASSERT_TRUE(d->Save());
        TPWMan::TPWItem item;
        GetPWMan().LoadItem(item, QStringLiteral("AKT"));
        ASSERT_EQ(item.Params.Count(), 1);
        EXPECT_EQ(item.Params.Item(0)->GetName(), QStringLiteral("NEW_PARAM"));
        EXPECT_EQ(item.TemplateFile, QStringLiteral("AKT.docx"));
        QTest::qWait(100);
        d->SetModified(false);
    }

    // "Таблица" on a table's item asks for the detail row: 0 is refused, 3 is written.
    auto detail = [&](const QString& value) {
        Point(d, S("zsql»TableReg"));
        auto ran = WhenModalWindow([](QWidget* w) { return w->objectName() == u"InputValueBox"; }, [&](QWidget* w) {
            EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("PromptLabel"))->text().startsWith(S("Номер строки детального раздела")));
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("ValueEdit"));
            edit->selectAll();
            QTest::keyClicks(edit, value);
            QTest::keyClick(w, Qt::Key_Return);
        });
        QTest::mouseClick(cmd.sbNewGrid, Qt::LeftButton);
        return *ran;
    };
    prompts.Answer(mrOk, S("Номер строки должен быть больше нуля"));
    EXPECT_TRUE(detail(QStringLiteral("0")));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(d->Document().FormFields()[2].Default(), S("zsql»TableReg»»GOODS»»2"));
    EXPECT_FALSE(d->IsModified());
    EXPECT_TRUE(detail(QStringLiteral("3")));
    EXPECT_EQ(d->Document().FormFields()[2].Default(), S("zsql»TableReg»»GOODS»»3"));
    EXPECT_TRUE(d->IsModified());
    Point(d, S("zsql»TableReg"));
    EXPECT_TRUE(detail(QStringLiteral("2")));

    // A new formula takes the style of its row: the detail row's after its field, the body's
    // at the end of a paragraph; an edited one keeps its format.
    WordDesignerPrefs().Styles[int(TWordFmlPlace::Regular)].Underline = true;
    WordDesignerPrefs().Styles[int(TWordFmlPlace::InTable)].Italic = true;
    WordDesignerPrefs().Styles[int(TWordFmlPlace::InTotals)].Bold = true;
    auto formula = [&](const QString& node, const QString& text) {
        Point(d, node);
        auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TWFmlDialog*>(w) != nullptr; }, [&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("FormulaEdit"));
            edit->setText(text);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        });
        QTest::mouseClick(cmd.rsbFml, Qt::LeftButton);
        return *ran;
    };
    const size_t told = prompts.shown().size();
    ASSERT_TRUE(formula(S("Абзац: Конец"), QStringLiteral("DOC.NUM+1")));
    EXPECT_EQ(prompts.shown().size(), told) << prompts.Texts().join(u'\n').toStdString();
    {
        TDocxDocument& doc = d->Document();
        const std::vector<TDocxFormField> last = doc.FormFields(doc.Paragraphs()[2]);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].Default(), S("zsql»Fml»»DOC.NUM+1»"));
    }
    ASSERT_TRUE(formula(S("N = "), QStringLiteral("GOODS.NAIM")));
    d->Save();
    {
        // The formats as written: underlined in the body; the edited field in the table untouched.
        const QByteArray xml = fx::ReadEntry(file, "word/document.xml");
        EXPECT_TRUE(xml.contains("<w:u w:val=\"single\"/>"));
        EXPECT_FALSE(xml.contains("<w:i/>"));
    }

    // A picture on the detail row (the table's node: the end of its detail row's first cell),
    // not in a field: where from is asked; "таблицы" offers the table's picture fields.
    Point(d, S("Таблица, строк"));
    prompts.AnswerChoice(0);
    auto chosen = WhenModalWindow([](QWidget* w) { return w->objectName() == u"FieldChoice"; }, [&](QWidget* w) {
        auto* list = w->findChild<QComboBox*>();
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentText(), QStringLiteral("PIC"));
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTest::mouseClick(cmd.rsbImage, Qt::LeftButton);
    ASSERT_TRUE(*chosen);
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, S("Вставка изображения"));
    EXPECT_EQ(prompts.choices[0].groupCaption, S("Взять данные для изображения из"));
    const TDocxTable table = d->Document().Tables()[0];
    const std::vector<TDocxFormField> cell = d->Document().FormFields(table.CellParagraph(2, 1));
    ASSERT_EQ(cell.size(), 2u);
    EXPECT_EQ(cell[1].Default(), S("zsql»Image»1»PIC"));

    // Editing a picture of the detail row taken from the table asks nothing of where from.
    Point(d, S("I = zsql»Image»1»PIC"));
    chosen = WhenModalWindow([](QWidget* w) { return w->objectName() == u"FieldChoice"; },
                             [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    QTest::mouseClick(cmd.rsbImage, Qt::LeftButton);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(prompts.choices.size(), 1u);

    // A new formula on the detail row takes the style "В таблице".
    ASSERT_TRUE(formula(S("Таблица, строк"), QStringLiteral("GOODS.SUMMA")));
    d->Save();
    EXPECT_TRUE(FieldHas(file, S("zsql»Fml»»GOODS.SUMMA»"), "w:i"));
    EXPECT_FALSE(FieldHas(file, S("zsql»Fml»»GOODS.SUMMA»"), "w:u"));
    EXPECT_TRUE(FieldHas(file, S("zsql»Fml»»DOC.NUM+1»"), "w:u"));
    EXPECT_FALSE(FieldHas(file, S("zsql»Fml»»GOODS.NAIM»"), "w:i"));
}

// A template of a document type whose data function registers a table: the tab "Таблица
// документа" comes first and feeds the table from the array's places; a column whose field the
// array has no place for is told of and left without its field, the later ones under their own
// headings.
TEST_P(WordInsert, ADocumentTableFeedsTheTableFromItsArraysPlaces)
{
    ownTypes = true;
    GetTTypeMan()->Loaded = true;
    GetTTypeMan()->GetItems().Clear();
    TTTypeItem* type = GetTTypeMan()->GetItems().Add();
    type->Info.Name = QStringLiteral("WRD");
    type->Info.Function = QStringLiteral("WordInsertPrintData");
    TTblInfo lines;
    lines.Alias = lines.PhysicalName = QStringLiteral("DDF_LINES");
    lines.Database = QStringLiteral("TRAMIN");
    AddField(lines, QStringLiteral("ID"), 0)->Caption = S("Код");
    AddField(lines, QStringLiteral("NAIM"), 1, 20)->Caption = S("Товар");
    AddField(lines, QStringLiteral("KOL"), 0, 10)->Caption = S("Количество");
    GetTblMan()->SaveTblInfo(lines, false);
    TTblInfo docs;
    docs.Alias = docs.PhysicalName = QStringLiteral("WRD_DOCS");
    docs.Database = QStringLiteral("TRAMIN");
    docs.TableType = QStringLiteral("WRD");
    AddField(docs, QStringLiteral("ID"), 0);
    GetTblMan()->SaveTblInfo(docs, false);
    GetTblMan()->LoadList();
    path.TableAlias = QStringLiteral("WRD_DOCS");

    TWordPrt* d = Open();
    ASSERT_NE(d, nullptr);
    TTovsList& arrays = d->Insert()->DocTables();
    ASSERT_EQ(arrays.Count(), 1);
    TPrtMasob* tovs = arrays.Items(0);
    const TMesto* naim = tovs->FindByField(QStringLiteral("NAIM"));
    const TMesto* kol = tovs->FindByField(QStringLiteral("KOL"));
    ASSERT_TRUE(naim && kol);
    const QString naimName = naim->FullName(), kolName = kol->FullName();
    // The array has no place of ID any more.
    if (TMesto* id = tovs->FindByField(QStringLiteral("ID"))) id->FieldName = QStringLiteral("GONE");

    Point(d, S("Абзац: Конец"));
    prompts.Answer(mrOk, S("В массиве общих мест не найден элемент с полем ID"));
    auto ran = Dialog(d, [&](TWrdFrmTable* t) {
        ASSERT_EQ(t->tcWhat->count(), 3);
        EXPECT_EQ(t->tcWhat->tabText(0), S("Таблица документа"));
        EXPECT_EQ(t->tcWhat->currentIndex(), t->DocTab);
        EXPECT_EQ(t->gcbDocTables->currentText(), S("Товары"));
        EXPECT_FALSE(t->gbCond->isVisible());
        EXPECT_TRUE(t->gcbForms->isVisible());
        ASSERT_EQ(t->Rows().size(), 3u);
        QTest::mouseClick(Row(t, "KOL")->TotalBox, Qt::LeftButton);
        // "Автоформат...": borders off, the rest as offered.
        auto look = WhenModalWindow([](QWidget* w) { return w->objectName() == u"TableLook"; }, [](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), S("Автоформат таблицы"));
            auto* borders = w->findChild<QCheckBox*>(QStringLiteral("Look1"));
            EXPECT_EQ(borders->text(), S("Границы"));
            QTest::mouseClick(borders, Qt::LeftButton, {}, QPoint(6, borders->height() / 2));
            QTest::keyClick(w, Qt::Key_Return);
        });
        QTest::mouseClick(t->gbAutoFormat, Qt::LeftButton);
        EXPECT_TRUE(*look);
        EXPECT_TRUE(t->AutoFormatChosen);
        EXPECT_EQ(t->AutoFormat.Borders, 0);
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
    });
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    TDocxDocument& doc = d->Document();
    const std::vector<TDocxParagraph> p = doc.Paragraphs();
    EXPECT_EQ(ItemOf(doc, p, 3), S("zsql»Table»TOVS»DDF_LINES»»2"));
    const TDocxTable table = doc.TableAfter(p[3]);
    ASSERT_FALSE(table.IsNull());
    EXPECT_EQ(RowTexts(table, 3)[0], S("Код|Товар|Количество"));
    EXPECT_EQ(RowItems(doc, table, 2, 3), (QStringList{S("·"), S("zsql»Fml»»") + naimName + kSep, S("zsql»Fml»»") + kolName + kSep}));
    EXPECT_EQ(RowItems(doc, table, 3, 3), (QStringList{S("·"), S("·"), S("zsql»Fml»»СУМ_КОЛОН»")}));
    // The look chosen: no borders, the heading repeated on each page.
    const pugi::xml_node tbl = table.Node();
    EXPECT_STREQ(tbl.child("w:tblPr").child("w:tblBorders").child("w:top").attribute("w:val").value(), "nil");
    EXPECT_TRUE(tbl.child("w:tr").child("w:trPr").child("w:tblHeader"));

    // With the new kind of goods section the data names are the table's own: "_" + alias.
    TWordProps props = d->Props();
    props.NewGoods = true;
    d->SetProps(props, false);
    Point(d, S("Абзац: Конец"));
    prompts.Answer(mrOk, S("В массиве общих мест не найден элемент с полем ID"));
    ran = Dialog(d, [&](TWrdFrmTable* t) { QTest::mouseClick(t->gbOk, Qt::LeftButton); });
    ASSERT_TRUE(*ran);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    const std::vector<TDocxParagraph> q = doc.Paragraphs();
    const TDocxTable second = doc.TableAfter(q[3]);
    ASSERT_FALSE(second.IsNull());
    EXPECT_EQ(RowItems(doc, second, 2, 3),
              (QStringList{S("·"), S("zsql»Fml»»_DDF_LINES.NAIM»"), S("zsql»Fml»»_DDF_LINES.KOL»")}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, WordInsert, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
