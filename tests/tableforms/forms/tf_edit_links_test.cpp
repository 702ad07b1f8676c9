// The columns page's sub-page "Связь со справочником" driven through the designer's window:
// the link types and their change, the three sources with the texts parked for each, the
// form, field and query choosers, the expression checks, the looked-up column's link and its
// table and key-field choosers, and a saved description read back.

#include "config/config_base.h"
#include "queries/forms/query_edit_form.h"
#include "queries/forms/tf_link_queries.h"
#include "support/modal_window.h"
#include "tableforms/tf_link_tables.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "common/forms/val_list_lookup_form.h"
#include "tableforms/forms/tf_edit_col_groups.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_cond_links.h"
#include "tableforms/forms/tf_edit_lists.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tables/cond_item.h"
#include "tables/tbl_man.h"
#include "tf_edit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The groups of a form by its looked-up columns: registers and group 0 left out, the
// representative by link type with 4 below every other, the keys in text order.
TEST(TfColumnGroups, GroupsOfTheLookedUpColumns)
{
    struct Col {
        int source, type, group;
        const char* form;
        const char* field;
    };
    struct Case {
        const char* what;
        std::vector<Col> columns;
        QStringList lines;
    };
    const auto title = [](int, const QString& form) { return form == u"OC_REF" ? QStringLiteral("Справочник") : QStringLiteral("???"); };
    const Case cases[] = {
        {"no linked column", {{0, 0, 2, "OC_REF", "A"}}, {"0\t[нет группы]", "1\t[новая группа]"}},
        {"type 1 represents before type 4",
         {{0, 4, 2, "OC_REF", "TAKEN"}, {0, 1, 2, "oc_ref", "CHOSEN"}},
         {"0\t[нет группы]", "2  CHOSEN\tOC_REF- [Справочник]", "3\t[новая группа]"}},
        {"registers and group 0 left out",
         {{1, 1, 7, "DOC", "R"}, {0, 1, 0, "OC_REF", "Z"}, {0, 2, 2, "OC_REF", "B"}},
         {"0\t[нет группы]", "2  B\tOC_REF- [Справочник]", "3\t[новая группа]"}},
        {"groups 2 and 10 in text order",
         {{0, 1, 2, "OC_REF", "B"}, {0, 3, 10, "OC_REF", "C"}, {2, 1, 4, "OSTATKI", "Q"}},
         {"0\t[нет группы]", "10  C\tOC_REF- [Справочник]", "2  B\tOC_REF- [Справочник]", "4  Q\tOSTATKI- [???]",
          "11\t[новая группа]"}},
    };
    for (const Case& c : cases) {
        TTfInfo form;
        // Looked-up columns are read from the last to the first.
        for (auto it = c.columns.rbegin(); it != c.columns.rend(); ++it) {
            TTfColumn* col = form.Columns.Add();
            col->Kind = 2;
            col->LinkSource = quint8(it->source);
            col->LinkType = quint8(it->type);
            col->LookupGroupNo = it->group;
            col->LinkTf = QString::fromLatin1(it->form);
            col->FieldAlias = QString::fromLatin1(it->field);
        }
        TTblInfo table;
        EXPECT_EQ(ColumnGroupLines(CollectColumnGroups(form, table, title)), c.lines) << c.what;
    }
}

// The groups given by the table's fields: a field's own link settings, unless the form has a
// linked column of the field, whose settings count instead; registers left out there too, and
// the table's groups counted for "[новая группа]".
TEST(TfColumnGroups, GroupsOfTheTablesFields)
{
    const auto title = [](int source, const QString& form) {
        return source == 0 && form == u"OC_REF" ? QStringLiteral("Справочник") : QStringLiteral("???");
    };
    TTblInfo table;
    const auto field = [&](const char* name, int source, int type, int group, const char* form) {
        TTblField* f = table.Fields.Add();
        f->FieldName = QString::fromLatin1(name);
        f->LookupSource = quint8(source);
        f->LookupType = quint8(type);
        f->GroupNumber = group;
        f->LookupForm = QString::fromLatin1(form);
    };
    field("KOD", 0, 4, 5, "OC_REF");
    field("NAIM", 0, 1, 7, "OC_OLD");  // the form's linked column of NAIM counts instead
    field("DOC", 1, 1, 9, "REG");      // a register: never a group, nor counted
    field("PLAIN", 0, 0, 8, "OC_REF");  // no link
    field("QKOD", 2, 2, 6, "OSTATKI");
    TTfInfo form;
    TTfColumn* naim = form.Columns.Add();
    naim->Kind = 0;
    naim->FieldAlias = QStringLiteral("NAIM");
    naim->LinkSource = 0;
    naim->LinkType = 1;
    naim->LookupGroupNo = 5;
    naim->LinkTf = QStringLiteral("oc_ref");
    TTfColumn* plain = form.Columns.Add();
    plain->Kind = 0;
    plain->FieldAlias = QStringLiteral("KOD");  // not linked: the field's own settings stay
    const TColGroups groups = CollectColumnGroups(form, table, title);
    EXPECT_EQ(groups.Largest, 6);
    // KOD (type 4) and the column of NAIM (type 1) share group 5 of OC_REF: NAIM represents it.
    EXPECT_EQ(ColumnGroupLines(groups),
              (QStringList{QStringLiteral("0\t[нет группы]"), QStringLiteral("5  NAIM\tOC_REF- [Справочник]"),
                           QStringLiteral("6  QKOD\tOSTATKI- [???]"), QStringLiteral("7\t[новая группа]")}));
}

class TfLinksWindow : public TfEditWindow {
protected:
    void SetUp() override
    {
        TfEditWindow::SetUp();
        if (HasFailure()) return;
        TTblInfo cards;
        GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), cards);
        const char* captions[] = {"Номер", "Наименование", "Сумма", "Дата", "Признак", "Код"};
        for (int i = 0; i < cards.Fields.Count(); ++i) cards.Fields.GetItem(i)->Caption = QString::fromUtf8(captions[i]);
        GetTblMan()->SaveTblInfo(cards, false);
        TTblInfo second;
        DescribeCards(second);
        second.Alias = second.PhysicalName = QStringLiteral("CARDS2");
        second.Caption = QStringLiteral("Вторые карточки");
        for (int i = 0; i < second.Fields.Count(); ++i) second.Fields.GetItem(i)->Caption = QString::fromUtf8(captions[i]);
        GetTblMan()->SaveTblInfo(second, false);
        Save("OC_REF", "Справочник карточек", [](TTfInfo& i) { i.CanLookup = true; });
        Save("OC_REF2", "Справочник вторых", [](TTfInfo& i) {
            i.CanLookup = true;
            i.TblAlias = QStringLiteral("CARDS2");
        });
        previousQueries_ = QueryMan().Path;
        InstallTfLinkQueries();
    }
    void TearDown() override
    {
        form.reset();
        if (queriesChanged_) {
            // The next test that asks the manager loads its own store.
            QueryMan().Path = previousQueries_;
        }
        TfEditWindow::TearDown();
    }
    // The designer on the description, "Колонки" and its link sub-page shown by clicks.
    TTfEditLinks& Links(const QString& alias = "OC_CARDS")
    {
        TTfEditForm& f = Edit(alias);
        QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(1).center());
        TTfEditColumns& c = *TTfEditColumns::Of(f);
        SubPage(c, 3);
        return *TTfEditLinks::Of(f);
    }
    void SubPage(TTfEditColumns& c, int index)
    {
        QTabBar* bar = c.ColumnPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void ClickRow(TTfEditColumns& c, int row)
    {
        QListWidget* list = c.ColumnList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    static void Tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    // The link type chosen by the keyboard on the combo.
    static void TypeDown(TTfEditLinks& l, int steps, Qt::Key key = Qt::Key_Down)
    {
        l.LinkTypeCmb->setFocus();
        for (int i = 0; i < steps; ++i) QTest::keyClick(l.LinkTypeCmb, key);
    }
    static QStringList Types(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // The next chooser takes the line that begins with `line` (none: it is cancelled); its
    // caption and lines are kept.
    void ChooseNext(const QString& line)
    {
        chooserCaption.clear();
        chooserLines.clear();
        OnNextModal([this, line](QWidget* w) {
            chooserCaption = w->windowTitle();
            auto* list = w->findChild<QListWidget*>();
            if (list)
                for (int i = 0; i < list->count(); ++i) chooserLines << list->item(i)->text();
            QListWidgetItem* found = nullptr;
            for (int i = 0; list && i < list->count() && !line.isEmpty(); ++i) {
                const QString text = list->item(i)->text();
                if (text == line || text.startsWith(line + u' ')) found = list->item(i);
                if (!found && text.startsWith(line)) found = list->item(i);
                if (found && (text == line || text.startsWith(line + u' '))) break;
            }
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("OkBtn"));
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (!ok && b->isDefault()) ok = b;
            if (!found || !ok || !ok->isEnabled()) {
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("StatusLabel"))) chooserStatus = label->text();
                chooserOkEnabled = ok && ok->isEnabled();
                Picture(*w, "links_query_chooser_empty");
                w->close();
                return;
            }
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("StatusLabel"))) chooserStatus = label->text();
            chooserOkEnabled = true;
            list->scrollToItem(found);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found).center());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }
    void MakeQueries(bool withRefBook)
    {
        const QString path = dir.File(withRefBook ? QStringLiteral("refq.dat") : QStringLiteral("plainq.dat"));
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, QStringLiteral("QR"));
        TQueryInfo plain;
        plain.Name = QStringLiteral("PLAIN");
        plain.SQL = QStringLiteral("select * from CARDS");
        plain.Save(store);
        if (withRefBook) {
            TQueryInfo q;
            q.Name = QStringLiteral("OSTATKI");
            q.Description = QStringLiteral("Остатки");
            q.RefBook = true;
            q.SQL = QStringLiteral("select ID, NAIM from CARDS where ID > :KOD and NAIM <> :NAIM %s");
            TQueryParam* p = q.Params.Add();
            p->Name = QStringLiteral("KOD");
            p->TypeCode = qvtNumber;
            p = q.Params.Add();
            p->Name = QStringLiteral("NAIM");
            p->TypeCode = qvtString;
            q.MacroParams.Add()->Description = QStringLiteral("Условие");
            for (const char* f : {"ID", "NAIM"}) {
                TFieldDesc* d = q.Fields.Add();
                d->Name = QString::fromLatin1(f);
                d->Description = f == std::string("ID") ? QStringLiteral("Номер") : QStringLiteral("Наименование");
            }
            q.Save(store);
        }
        store.Close();
        QueryMan().Path = path;
        QueryMan().Load();
        queriesChanged_ = true;
    }

    QString previousQueries_;
    bool queriesChanged_ = false;
    QString chooserCaption, chooserStatus;
    QStringList chooserLines;
    bool chooserOkEnabled = false;
};

// A table-form link: the types, the form and field choosers, the sources flipped and back
// with their texts, a type change from "строгий контроль" to "забор значения" and back, the
// restriction's check, the group number's check and the description saved and read back.
TEST_P(TfLinksWindow, ATableFormLinkThroughItsSourcesTypesAndChecks)
{
    TTfEditLinks& l = Links();
    EXPECT_EQ(Types(l.LinkTypeCmb).join(u'|'),
              QStringLiteral("связь отсутствует|допустим подбор по справочнику|контроль с возможностью игнорировать|"
                             "строгий контроль|забор значения из справочника"));
    EXPECT_EQ(l.LinkTypeCmb->currentIndex(), 0);
    EXPECT_FALSE(l.LinkTfEdit->isEnabled());
    EXPECT_TRUE(l.TFormRBtn->isChecked());
    TypeDown(l, 3);
    EXPECT_EQ(l.LinkTypeCmb->currentText(), QStringLiteral("строгий контроль"));
    EXPECT_EQ(info->Columns.GetItem(0)->LinkType, 3);
    EXPECT_TRUE(l.LinkTfBtn->isEnabled());
    EXPECT_TRUE(l.ExprEdit[0]->isEnabled());
    EXPECT_TRUE(form->SaveBtn->isEnabled());

    // The form: the one designed is not offered, nor one that is no reference book.
    ChooseNext(QStringLiteral("OC_REF"));
    QTest::mouseClick(l.LinkTfBtn, Qt::LeftButton);
    EXPECT_EQ(chooserLines.filter(QStringLiteral("OC_CARDS")).size(), 0);
    EXPECT_FALSE(chooserLines.isEmpty());
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OC_REF - [Справочник карточек]"));
    // The field by the right button: the form's fields.
    ChooseNext(QStringLiteral("NAIM"));
    QTest::mouseClick(l.LinkFieldEdit, Qt::RightButton);
    EXPECT_EQ(l.LinkFieldEdit->text(), QStringLiteral("NAIM - [Наименование]"));
    Retype(l.ExprEdit[0], QStringLiteral("\"A\""));
    Retype(l.ExprEdit[1], QStringLiteral("ID > 1"));
    Retype(l.LookupGroupNoEdit, QStringLiteral("2"));
    Picture(*form, "links_table_form");

    // A query form shows its own controls; a register its own captions.
    Tick(l.QFormRBtn);
    EXPECT_EQ(l.LinkTfEdit->text(), QString());
    EXPECT_TRUE(l.QueryParamsBox->isVisible());
    EXPECT_FALSE(l.FldLookupOptPage->isVisible());
    EXPECT_EQ(l.LinkTfLabel->text(), QStringLiteral("Псевдоним запросной формы:"));
    EXPECT_EQ(l.LinkFieldLabel->text(), QStringLiteral("Поле связи в запросе:"));
    Picture(*form, "links_query_form");
    Tick(l.ReeRBtn);
    EXPECT_EQ(l.LinkFieldLabel->text(), QStringLiteral("Элемент массива общих мест:"));
    EXPECT_FALSE(l.LinkTfEdit->isVisible());
    EXPECT_TRUE(l.LinkFieldReeEdit->isVisible());
    EXPECT_FALSE(l.FldLookupOptPage->isTabVisible(l.FldLookupOptPage->indexOf(l.tsMsgText)));
    EXPECT_FALSE(l.LookupRestrictValidateChkBx->isVisible());
    EXPECT_EQ(l.FldLookupOptPage->tabText(0), QStringLiteral("Выражение для типа документа"));
    // A register place other than "DOC@NOM_D" offers 0, 1 and 4 and turns "строгий контроль" into 1.
    Retype(l.LinkFieldReeEdit, QStringLiteral("DOC@KOD"));
    EXPECT_EQ(Types(l.LinkTypeCmb).join(u'|'),
              QStringLiteral("связь отсутствует|допустим подбор по справочнику|забор значения из справочника"));
    EXPECT_EQ(l.LinkTypeCmb->currentText(), QStringLiteral("допустим подбор по справочнику"));
    EXPECT_EQ(info->Columns.GetItem(0)->LinkType, 1);
    Retype(l.LinkFieldReeEdit, QStringLiteral("DOC@NOM_D"));
    EXPECT_EQ(l.LinkTypeCmb->count(), 5);
    Picture(*form, "links_register");
    // Back to the table form: what was entered for it returns.
    Tick(l.TFormRBtn);
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OC_REF - [Справочник карточек]"));
    EXPECT_EQ(l.LinkFieldEdit->text(), QStringLiteral("NAIM - [Наименование]"));
    EXPECT_EQ(l.ExprEdit[0]->text(), QStringLiteral("\"A\""));
    EXPECT_EQ(l.ExprEdit[1]->text(), QStringLiteral("ID > 1"));
    EXPECT_EQ(l.FldLookupOptPage->tabText(0), QStringLiteral("Ограничение по ключу или ветка дерева"));
    TypeDown(l, 2);
    EXPECT_EQ(l.LinkTypeCmb->currentText(), QStringLiteral("строгий контроль"));

    // The restriction of a table form must give a string.
    Retype(l.ExprEdit[0], QStringLiteral("1+1"));
    prompts.Answer(mrOk, "Формула должна");
    QTest::mouseClick(l.ExprCheckBtn[0], Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Формула должна возвращать символьный тип!"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(form->focusWidget(), l.ExprEdit[0]);
    Retype(l.ExprEdit[0], QStringLiteral("NAIM"));
    prompts.Answer(mrOk, "Ошибок нет");
    QTest::mouseClick(l.ExprCheckBtn[0], Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Проверка формулы"));
    // The filter must give a logical value.
    prompts.Answer(mrOk, "Ошибок нет");
    QTest::mouseClick(l.ExprCheckBtn[1], Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Ошибок нет"));

    // "забор значения из справочника" keeps only the form, the field and the group.
    TypeDown(l, 1);
    EXPECT_EQ(l.LinkTypeCmb->currentText(), QStringLiteral("забор значения из справочника"));
    EXPECT_FALSE(l.ExprEdit[0]->isEnabled());
    EXPECT_EQ(l.ExprEdit[0]->text(), QString());
    EXPECT_FALSE(l.mmMsgText->isEnabled());
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OC_REF - [Справочник карточек]"));
    Picture(*form, "links_take_value");
    TypeDown(l, 1, Qt::Key_Up);
    EXPECT_TRUE(l.ExprEdit[0]->isEnabled());
    EXPECT_EQ(l.ExprEdit[0]->text(), QString());
    Retype(l.ExprEdit[0], QStringLiteral("NAIM"));
    // The other members, each on its sheet.
    Tick(l.LinkAutoAddChkBx);
    Tick(l.LookupRestrictPrefixChkBx);
    Tick(l.LookupRestrictValidateChkBx);
    const auto sheet = [&](QWidget* page) {
        QTabBar* bar = l.FldLookupOptPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(l.FldLookupOptPage->indexOf(page)).center());
    };
    sheet(l.TabSheet4);
    Tick(l.LookupFilterValidateChkBx);
    sheet(l.TabSheet5);
    Retype(l.ExprEdit[2], QStringLiteral("NAIM"));
    sheet(l.tsMsgText);
    l.mmMsgText->setFocus();
    for (const QChar ch : QStringLiteral("Нет такой карточки"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, l.mmMsgText, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    Picture(*form, "links_message");

    // A group number of letters is refused when the column is left.
    Retype(l.LookupGroupNoEdit, QStringLiteral("ab"));
    TTfEditColumns& c = l.Columns;
    prompts.Answer(mrOk, "Неверный номер группы");
    ClickRow(c, 1);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Неверный номер группы"));
    EXPECT_EQ(c.ColumnList->currentRow(), 0);
    EXPECT_EQ(form->focusWidget(), l.LookupGroupNoEdit);
    Retype(l.LookupGroupNoEdit, QStringLiteral("2"));
    Click("OkBtn");
    const auto stored = Stored("OC_CARDS");
    const TTfColumn* col = stored->Columns.GetItem(0);
    EXPECT_EQ(col->LinkType, 3);
    EXPECT_EQ(col->LinkSource, 0);
    EXPECT_EQ(col->LinkTf, QStringLiteral("OC_REF"));
    EXPECT_EQ(col->LinkField, QStringLiteral("NAIM"));
    EXPECT_EQ(col->LookupGroupNo, 2);
    EXPECT_EQ(col->RestrictExpr, QStringLiteral("NAIM"));
    EXPECT_EQ(col->FilterExpr, QString());
    EXPECT_TRUE(col->AutoAdd);
    EXPECT_TRUE(col->RestrictPrefix);
    EXPECT_TRUE(col->RestrictValidate);
    EXPECT_TRUE(col->FilterValidate);
    EXPECT_EQ(col->CaptionExpr, QStringLiteral("NAIM"));
    EXPECT_EQ(col->MsgText, QStringLiteral("Нет такой карточки"));
    EXPECT_EQ(stored->Columns.GetItem(1)->LinkType, 0);
}

// A link whose form the manager no longer knows and whose field the table lacks shows
// " - [???]" and keeps both.
TEST_P(TfLinksWindow, AnUnknownFormOrFieldIsShownAndKept)
{
    Save("OC_LOST", "Потерянная связь", [](TTfInfo& i) {
        TTfColumn* c = i.Columns.GetItem(0);
        c->LinkType = 2;
        c->LinkTf = QStringLiteral("NO_SUCH_FORM");
        c->LinkField = QStringLiteral("ZZZ");
        TTfColumn* d = i.Columns.GetItem(1);
        d->LinkType = 1;
        d->LinkTf = QStringLiteral("OC_REF");
        d->LinkField = QStringLiteral("ZZZ");
    });
    TTfEditLinks& l = Links("OC_LOST");
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("NO_SUCH_FORM - [???]"));
    EXPECT_EQ(l.LinkFieldEdit->text().left(6), QStringLiteral("ZZZ - "));
    ClickRow(l.Columns, 1);
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OC_REF - [Справочник карточек]"));
    EXPECT_EQ(l.LinkFieldEdit->text(), QStringLiteral("ZZZ - [???]"));
    Picture(*form, "links_unknown");
    Click("OkBtn");
    const auto stored = Stored("OC_LOST");
    EXPECT_EQ(stored->Columns.GetItem(0)->LinkTf, QStringLiteral("NO_SUCH_FORM"));
    EXPECT_EQ(stored->Columns.GetItem(0)->LinkField, QStringLiteral("ZZZ"));
    EXPECT_EQ(stored->Columns.GetItem(1)->LinkField, QStringLiteral("ZZZ"));
}

// The query chooser lists only reference-book queries; a query link keeps the query's
// parameter and macro-parameter values in place of the restriction and filter.
TEST_P(TfLinksWindow, AQueryFormLinkKeepsItsParameterValues)
{
    MakeQueries(false);
    TTfEditLinks& l = Links();
    TypeDown(l, 1);
    Tick(l.QFormRBtn);
    EXPECT_FALSE(l.QParamsEditBitBtn->isEnabled());
    ChooseNext(QString());
    QTest::mouseClick(l.LinkTfBtn, Qt::LeftButton);
    EXPECT_EQ(chooserCaption, QStringLiteral("Запросные формы - справочники"));
    EXPECT_TRUE(chooserLines.isEmpty());
    EXPECT_EQ(chooserStatus, QStringLiteral("0 шаблон(а,ов)"));
    EXPECT_FALSE(chooserOkEnabled);
    EXPECT_EQ(l.LinkTfEdit->text(), QString());

    MakeQueries(true);
    ChooseNext(QStringLiteral("OSTATKI"));
    QTest::mouseClick(l.LinkTfBtn, Qt::LeftButton);
    EXPECT_EQ(chooserLines, QStringList{QStringLiteral("OSTATKI")}) << "the plain query left out";
    EXPECT_EQ(chooserStatus, QStringLiteral("1 шаблон(а,ов)"));
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OSTATKI - [Остатки]"));
    EXPECT_EQ(l.QFormParamsCountLabel->text(), QStringLiteral("Кол-во параметров в запросе            -  2"));
    EXPECT_EQ(l.QFormMParamsCountLabel->text(), QStringLiteral("Кол-во макропараметров в запросе -  1"));
    EXPECT_TRUE(l.QParamsEditBitBtn->isEnabled());
    EXPECT_TRUE(l.MacroParamsBitBtn->isEnabled());
    // No query editor is installed: its button stays disabled.
    EXPECT_FALSE(l.QueryEditBtn->isEnabled());
    ChooseNext(QStringLiteral("NAIM"));
    QTest::mouseClick(l.LinkFieldEdit, Qt::RightButton);
    EXPECT_EQ(l.LinkFieldEdit->text(), QStringLiteral("NAIM - [Наименование]"));
    Picture(*form, "links_query_chosen");
    // Flipped to the table form and back: the query and its field return.
    Tick(l.TFormRBtn);
    EXPECT_EQ(l.LinkTfEdit->text(), QString());
    Tick(l.QFormRBtn);
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OSTATKI - [Остатки]"));
    EXPECT_EQ(l.LinkFieldEdit->text(), QStringLiteral("NAIM - [Наименование]"));
    Click("OkBtn");
    const auto stored = Stored("OC_CARDS");
    const TTfColumn* col = stored->Columns.GetItem(0);
    EXPECT_EQ(col->LinkSource, 2);
    EXPECT_EQ(col->LinkType, 1);
    EXPECT_EQ(col->LinkTf, QStringLiteral("OSTATKI"));
    EXPECT_EQ(col->LinkField, QStringLiteral("NAIM"));
    EXPECT_EQ(col->RestrictExpr, QStringLiteral("KOD\n0\nNAIM\n \n"));
    EXPECT_EQ(col->FilterExpr, QStringLiteral("Условие\n \n"));
}

// The query editor, once it is up, renames the query it was opened on and is closed with OK.
std::shared_ptr<bool> RenameInQueryEditor(const QString& from, const QString& to)
{
    return WhenModalWindow([](QWidget* w) { return w->objectName() == QStringLiteral("frmQueryEdit"); },
                           [from, to](QWidget* w) {
                               auto& editor = static_cast<TfrmQueryEdit&>(*w);
                               EXPECT_EQ(editor.edQueryAlias->text(), from);
                               editor.edQueryAlias->selectAll();
                               QTest::keyClicks(editor.edQueryAlias, to);
                               QTest::mouseClick(editor.btnOK, Qt::LeftButton);
                           });
}

// "Редактировать" opens the query editor on the linked query; a rename saved there comes
// back as the link's new name, the values entered kept.
TEST_P(TfLinksWindow, TheQueryEditorOpensOnTheLinkAndARenameComesBackAsTheLink)
{
    MakeQueries(true);
    InstallQueryEditor();
    TTfEditLinks& l = Links();
    TypeDown(l, 1);
    Tick(l.QFormRBtn);
    ChooseNext(QStringLiteral("OSTATKI"));
    QTest::mouseClick(l.LinkTfBtn, Qt::LeftButton);
    ASSERT_TRUE(l.QueryEditBtn->isEnabled());
    const auto edited = RenameInQueryEditor(QStringLiteral("OSTATKI"), QStringLiteral("ost2"));
    QTest::mouseClick(l.QueryEditBtn, Qt::LeftButton);
    EXPECT_TRUE(*edited);
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OST2 - [Остатки]"));
    EXPECT_EQ(l.QFormParamsCountLabel->text(), QStringLiteral("Кол-во параметров в запросе            -  2"));
    EXPECT_NE(QueryMan().FindQuery(QStringLiteral("OST2")), nullptr);
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("OSTATKI")), nullptr);
    Click("OkBtn");
    EXPECT_EQ(Stored("OC_CARDS")->Columns.GetItem(0)->LinkTf, QStringLiteral("OST2"));
    TfLinkQueries().Edit = {};
}

// A looked-up column: two link types, only a form of its own table, the result field as the
// link field; its key-field chooser; another reference table drops the link.
TEST_P(TfLinksWindow, ALookedUpColumnLinksOnlyToAFormOfItsTable)
{
    Save("OC_LK", "Вычисляемая", [](TTfInfo& i) {
        TTfColumn* c = i.Columns.GetItem(1);
        c->Kind = 2;
        c->FieldAlias.clear();
        c->LookupTable = QStringLiteral("CARDS");
        c->KeyFields = QStringLiteral("ID");
        c->LookupKeyFields = QStringLiteral("ID");
        c->LookupResultField = QStringLiteral("NAIM");
    });
    TTfEditLinks& l = Links("OC_LK");
    TTfEditColumns& c = l.Columns;
    ClickRow(c, 1);
    EXPECT_EQ(Types(l.LinkTypeCmb).join(u'|'), QStringLiteral("связь отсутствует|допустим подбор по справочнику"));
    EXPECT_FALSE(l.ReeRBtn->isEnabled());
    TypeDown(l, 1);
    EXPECT_TRUE(l.LinkTfBtn->isEnabled());
    EXPECT_FALSE(l.LinkFieldEdit->isEnabled());
    prompts.Answer(mrOk, "Допускается выбирать");
    ChooseNext(QStringLiteral("OC_REF2"));
    QTest::mouseClick(l.LinkTfBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Допускается выбирать только табличные формы,\nсвязанные с той же таблицей, по которой\n"
                             "вычисляется значение в колонке"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Мастер табличных форм"));
    EXPECT_EQ(l.LinkTfEdit->text(), QString());
    ChooseNext(QStringLiteral("OC_REF"));
    QTest::mouseClick(l.LinkTfBtn, Qt::LeftButton);
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OC_REF - [Справочник карточек]"));
    EXPECT_EQ(l.LinkFieldEdit->text(), c.LookupResultFieldCmb->currentText());
    EXPECT_FALSE(l.LinkFieldEdit->isEnabled());
    Picture(*form, "links_looked_up");

    // The key fields of the looked-up table by the right button, appended after ";".
    SubPage(c, 0);
    ChooseNext(QStringLiteral("SUMMA"));
    QTest::mouseClick(c.LookupKeyFieldsEdit, Qt::RightButton);
    EXPECT_EQ(chooserCaption, QStringLiteral("Выбор поля таблицы: CARDS"));
    EXPECT_EQ(c.LookupKeyFieldsEdit->text(), QStringLiteral("ID;SUMMA"));
    Retype(c.LookupKeyFieldsEdit, QStringLiteral("ID"));
    // Another reference table: the form belongs to the old one, the link goes.
    ChooseNext(QStringLiteral("CARDS2"));
    QTest::mouseClick(c.LookupFieldTblBtn, Qt::LeftButton);
    EXPECT_EQ(c.LookupFieldTblEdit->text(), QStringLiteral("CARDS2 - [Вторые карточки]"));
    EXPECT_EQ(c.LookupResultFieldCmb->currentIndex() >= 0, true);
    EXPECT_EQ(l.LinkTypeCmb->currentIndex(), 0);
    Picture(*form, "links_looked_up_table");
    Click("OkBtn");
    const auto stored = Stored("OC_LK");
    const TTfColumn* col = stored->Columns.GetItem(1);
    EXPECT_EQ(col->LookupTable, QStringLiteral("CARDS2"));
    EXPECT_EQ(col->LinkType, 0);
    EXPECT_EQ(col->LinkTf, QString());
}

// The conditions' page: Insert and Delete in the list, the Ids, the name from the first chosen
// field, and the condition's reference-book panel: its sources, the form chooser that leaves the
// field empty, the field chooser, the restriction's check, a link switched off stored empty.
TEST_P(TfLinksWindow, AConditionsReferenceBookPanel)
{
    Save("OC_CND", "Условия", [](TTfInfo& i) {
        for (int id : {0, 5}) {
            TCondItem& c = i.Conds.Add();
            c.ID = id;
            c.Name = QStringLiteral("Условие %1").arg(id);
            c.FieldNames = QStringLiteral("ID");
        }
        TCondItem& lost = i.Conds.GetItem(1);
        lost.HasLookup = true;
        lost.LookupForm = QStringLiteral("NO_SUCH_FORM");
        lost.LookupField = QStringLiteral("ZZZ");
    });
    TTfEditForm& f = Edit("OC_CND");
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(2).center());
    ASSERT_EQ(f.TfPage->currentIndex(), 2);
    TTfEditConds& c = *TTfEditConds::Of(f);
    TTfEditCondLinks& l = *c.Links;
    ASSERT_EQ(c.CondList->count(), 2);
    EXPECT_FALSE(l.Panel3->isVisible());
    // A form the manager does not know is shown with " - [???]" and kept.
    QTest::mouseClick(c.CondList->viewport(), Qt::LeftButton, {}, c.CondList->visualItemRect(c.CondList->item(1)).center());
    EXPECT_TRUE(l.Panel3->isVisible());
    EXPECT_EQ(l.DopLinkTfEdit->text(), QStringLiteral("NO_SUCH_FORM - [???]"));

    // Insert: the largest Id plus 1; the name from the first chosen field's title.
    c.CondList->setFocus();
    QTest::keyClick(c.CondList, Qt::Key_Insert);
    ASSERT_EQ(info->Conds.Count(), 3);
    EXPECT_EQ(info->Conds.GetItem(2).ID, 6);
    EXPECT_EQ(form->focusWidget(), c.CondNameEdit);
    ChooseNext(QStringLiteral("NAIM"));
    QTest::mouseClick(c.CondFieldsEdit, Qt::RightButton);
    EXPECT_EQ(c.CondFieldsEdit->text(), QStringLiteral("NAIM"));
    EXPECT_EQ(c.CondNameEdit->text(), QStringLiteral("Наименование"));
    EXPECT_EQ(c.CondList->item(2)->text(), QStringLiteral("Наименование"));

    // The panel: a table form chosen leaves the field empty; the field by the right button.
    Tick(c.IsDopCallLookup);
    EXPECT_TRUE(l.Panel3->isVisible());
    EXPECT_TRUE(l.DopTFormRBtn->isChecked());
    EXPECT_EQ(l.DopLinkTfLabel->text(), QStringLiteral("Табличная форма справочника:"));
    ChooseNext(QStringLiteral("OC_REF"));
    QTest::mouseClick(l.DopLinkTfBtn, Qt::LeftButton);
    EXPECT_EQ(l.DopLinkTfEdit->text(), QStringLiteral("OC_REF - [Справочник карточек]"));
    EXPECT_EQ(l.DopLinkFieldEdit->text(), QString());
    ChooseNext(QStringLiteral("NAIM"));
    QTest::mouseClick(l.DopLinkFieldEdit, Qt::RightButton);
    EXPECT_EQ(l.DopLinkFieldEdit->text(), QStringLiteral("NAIM - [Наименование]"));
    // The restriction must give a string.
    Retype(l.ExprEdit[0], QStringLiteral("1+1"));
    prompts.Answer(mrOk, "Формула должна");
    QTest::mouseClick(l.ExprCheckBtn[0], Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Формула должна возвращать строковый тип!"));
    EXPECT_EQ(form->focusWidget(), l.ExprEdit[0]);
    Retype(l.ExprEdit[0], QStringLiteral("\"A\""));
    prompts.Answer(mrOk, "Ошибок нет");
    QTest::mouseClick(l.ExprCheckBtn[0], Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Проверка формулы"));
    // A query form shows its own labels and empty counts.
    Tick(l.DopQFormRBtn);
    EXPECT_EQ(l.DopLinkTfLabel->text(), QStringLiteral("Псевдоним запросной формы:"));
    EXPECT_EQ(l.DopQFormParamsCountLabel->text(), QStringLiteral("Параметров           -"));
    EXPECT_EQ(l.DopLinkTfEdit->text(), QString());
    EXPECT_TRUE(l.DopQueryParamsBox->isVisible());
    Picture(*form, "conds_query_form");
    // Its query edited from the panel: the rename comes back as the condition's link.
    MakeQueries(true);
    InstallQueryEditor();
    ChooseNext(QStringLiteral("OSTATKI"));
    QTest::mouseClick(l.DopLinkTfBtn, Qt::LeftButton);
    ASSERT_TRUE(l.DopQueryEditBtn->isEnabled());
    const auto edited = RenameInQueryEditor(QStringLiteral("OSTATKI"), QStringLiteral("ost3"));
    QTest::mouseClick(l.DopQueryEditBtn, Qt::LeftButton);
    EXPECT_TRUE(*edited);
    EXPECT_EQ(l.DopLinkTfEdit->text(), QStringLiteral("OST3 - [Остатки]"));
    EXPECT_EQ(l.DopQFormParamsCountLabel->text(), QStringLiteral("Параметров           -  2"));
    TfLinkQueries().Edit = {};
    Tick(l.DopTFormRBtn);
    ChooseNext(QStringLiteral("OC_REF"));
    QTest::mouseClick(l.DopLinkTfBtn, Qt::LeftButton);
    Retype(l.ExprEdit[0], QStringLiteral("\"A\""));
    Picture(*form, "conds_link");

    // Another condition whose link is switched off, then deleted by the key.
    QTest::keyClick(c.CondList, Qt::Key_Insert);
    EXPECT_EQ(info->Conds.GetItem(3).ID, 7);
    Retype(c.CondNameEdit, QStringLiteral("Временное"));
    EXPECT_EQ(c.CondList->item(3)->text(), QStringLiteral("Временное"));
    c.CondList->setFocus();
    prompts.Answer(mrYes, "");
    QTest::keyClick(c.CondList, Qt::Key_Delete);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Удалить условие?"));
    EXPECT_EQ(info->Conds.Count(), 3);
    EXPECT_EQ(c.CondList->currentRow(), 2);
    // The first condition's link on and off again: stored empty.
    QTest::mouseClick(c.CondList->viewport(), Qt::LeftButton, {}, c.CondList->visualItemRect(c.CondList->item(0)).center());
    Tick(c.IsDopCallLookup);
    EXPECT_TRUE(l.Panel3->isVisible());
    Tick(c.IsDopCallLookup);
    EXPECT_FALSE(l.Panel3->isVisible());

    Click("OkBtn");
    const auto stored = Stored("OC_CND");
    ASSERT_EQ(stored->Conds.Count(), 3);
    const TCondItem& first = stored->Conds.GetItem(0);
    EXPECT_FALSE(first.HasLookup);
    EXPECT_EQ(first.LookupSource, 0);
    EXPECT_EQ(first.LookupForm, QString());
    EXPECT_EQ(stored->Conds.GetItem(1).LookupForm, QStringLiteral("NO_SUCH_FORM"));
    EXPECT_EQ(stored->Conds.GetItem(1).LookupField, QStringLiteral("ZZZ"));
    const TCondItem& added = stored->Conds.GetItem(2);
    EXPECT_EQ(added.ID, 6);
    EXPECT_EQ(added.Name, QStringLiteral("Наименование"));
    EXPECT_EQ(added.FieldNames, QStringLiteral("NAIM"));
    EXPECT_TRUE(added.HasLookup);
    EXPECT_EQ(added.LookupSource, 0);
    EXPECT_EQ(added.LookupForm, QStringLiteral("OC_REF"));
    EXPECT_EQ(added.LookupField, QString());
    EXPECT_EQ(added.LookupRestrict, QStringLiteral("\"A\""));
}

// "Выбор группы колонок" by keys: the groups of the form's linked columns, "[новая группа]"
// giving the next number, and another form's group switching the link form.
TEST_P(TfLinksWindow, AColumnGroupIsChosenFromTheFormsGroups)
{
    Save("OC_GRP", "Группы", [](TTfInfo& i) {
        TTfColumn* id = i.Columns.GetItem(0);
        id->LinkType = 1;
        id->LinkTf = QStringLiteral("OC_REF");
        id->LinkField = QStringLiteral("ID");
        id->LookupGroupNo = 2;
        TTfColumn* naim = i.Columns.GetItem(1);
        naim->LinkType = 1;
        naim->LinkTf = QStringLiteral("OC_REF2");
        naim->LinkField = QStringLiteral("NAIM");
        naim->LookupGroupNo = 3;
    });
    TTfEditLinks& l = Links("OC_GRP");
    ClickRow(l.Columns, 2);
    TypeDown(l, 1);
    EXPECT_TRUE(l.btnGroup->isEnabled());
    QStringList lines;
    const auto choose = [&](Qt::Key key, int downs) {
        lines.clear();
        OnNextModal([&, key, downs](QWidget* w) {
            auto* chooser = qobject_cast<TValListLookupForm*>(w);
            if (!chooser) {
                w->close();
                return;
            }
            EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Выбор группы колонок"));
            for (int i = 0; i < chooser->LineCount(); ++i) lines << chooser->Line(i);
            Picture(*w, "links_groups");
            chooser->ListBox->setFocus();
            QTest::keyClick(chooser->ListBox, key);
            for (int i = 0; i < downs; ++i) QTest::keyClick(chooser->ListBox, Qt::Key_Down);
            QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(l.btnGroup, Qt::LeftButton);
    };
    choose(Qt::Key_End, 0);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("0\t[нет группы]"), QStringLiteral("2  ID\tOC_REF- [Справочник карточек]"),
                                  QStringLiteral("3  NAIM\tOC_REF2- [Справочник вторых]"), QStringLiteral("4\t[новая группа]")}));
    EXPECT_EQ(l.LookupGroupNoEdit->text(), QStringLiteral("4"));
    choose(Qt::Key_Home, 2);
    EXPECT_EQ(l.LinkTfEdit->text(), QStringLiteral("OC_REF2 - [Справочник вторых]"));
    EXPECT_EQ(l.LookupGroupNoEdit->text(), QStringLiteral("3"));
    choose(Qt::Key_Home, 0);
    EXPECT_EQ(l.LookupGroupNoEdit->text(), QStringLiteral("0"));
    choose(Qt::Key_Home, 2);
    Click("OkBtn");
    const auto stored = Stored("OC_GRP");
    EXPECT_EQ(stored->Columns.GetItem(2)->LookupGroupNo, 3);
    EXPECT_EQ(stored->Columns.GetItem(2)->LinkTf, QStringLiteral("OC_REF2"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, TfLinksWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& p) { return TestDriverName(p.param).toStdString(); });

}  // namespace
