// The screen forms and common places of the default installation: every form text reads into
// a property stream that reads back into the same form, a bad text is refused with its file,
// line and reason, a fresh installation stores every form and place, the card forms name the
// places their handlers use, and every working table of a card table is filled by its script.

#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/oc_field_actions.h"
#include "platform/db/session.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "screenforms/form_storage.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The card tables and their forms, named after the working table.
const char* const kCardTables[] = {"OC_NOM", "OC_ZDAN", "OC_PS", "OC_OTHER", "OC_NAKT"};

// What the card's handlers read, fill, disable or hide on the card form.
QStringList CardPlaces()
{
    QStringList places;
    for (const char* f : {"INW", "SUBCOD", "COD", "PROD_NAME", "CTOIM", "CTOIV", "IZNOC", "IZNOV", "S_IZNOC", "S_IZNOV",
                          "AMMEC", "AVMEC", "SROC_PI", "N_GR", "N_METOD", "N_PERV", "N_AMORT", "N_AMNI_K", "N_MNA_K",
                          "OPER_POST", "OPER_PRIH", "OPER_SPIS", "DPOST", "DPRIH", "DSPIS"})
        places << QStringLiteral("_FIELDS@") + QLatin1String(f);
    for (const char* group : {"DAT_", "ID_", "TYP_", "DOC_"})
        for (const char* end : {"POST", "PRIH", "SPIS"}) places << QStringLiteral("_FIELDS@") + QLatin1String(group) + QLatin1String(end);
    places << QStringLiteral("OC@OC_CHECK") << QStringLiteral("GRIDS@OC_MOVETMP") << QStringLiteral("GRIDS@OC_CH_TMP")
           << QStringLiteral("GRIDS@OC_DOP_CH") << QStringLiteral("CMD@OC_DAT_DOK");
    return places;
}

TEST(DefaultFormTexts, EveryTextRoundTripsThroughItsStream)
{
    const std::vector<TFormFile> files = DefaultFormFiles({});
    QStringList aliases;
    for (const TFormFile& f : files) {
        SCOPED_TRACE(f.FileName.toStdString());
        const TFormText form = ParseFormText(f.Text, f.FileName);
        aliases << form.Alias;
        // The stream read back is the form of the text, and so is its text read again.
        const TFWForm back = ReadFWForm(WriteFWForm(form.Form));
        EXPECT_EQ(back, form.Form);
        TFormText again{form.Alias, form.Caption, form.TableAlias, back, form.PlaceType};
        EXPECT_EQ(ParseFormText(FormTextOf(again), f.FileName), form);
        EXPECT_EQ(FormTextOf(ParseFormText(FormTextOf(again), f.FileName)), FormTextOf(form));
        EXPECT_LE(form.Form.Form.Header.Right, 1024);
        EXPECT_LE(form.Form.Form.Header.Bottom, 768);
    }
    for (const char* expected : {"OC_NOMTMP", "OC_ZDANTMP", "OC_PSTMP", "OC_OTHERTMP", "OC_NAKTTMP", "OC_GROUP", "OC_MOVE",
                                 "FUT_RACH", "OC_POCK", "OC_POCR", "G_X", "G_X_V"})
        EXPECT_TRUE(aliases.contains(QLatin1String(expected))) << expected;
}

// A text that does not describe a form the interpreter can build is refused with the file,
// the line and the reason.
TEST(DefaultFormTexts, BadTextsAreRefusedWithFileLineAndReason)
{
    const QString head = QStringLiteral("form F\ncaption \"Ф\"\nsize 300 200\n");
    struct Case {
        const char* name;
        QString body;
        int line;
        const char16_t* reason;
    };
    const Case cases[] = {
        {"unknown class", QStringLiteral("control TWizCtlTree t 1 1 10 10\n"), 4, u"неизвестный класс элемента \"TWizCtlTree\""},
        // A screen form holds no printed-form kind.
        {"printed kind", QStringLiteral("control TWizCtlEditPrt t 1 1 10 10\n"), 4, u"неизвестный класс элемента \"TWizCtlEditPrt\""},
        {"unknown property", QStringLiteral("control TWizCtlEdit e 1 1 10 10 colour=3\n"), 4, u"неизвестное свойство \"colour\""},
        {"property of another class", QStringLiteral("control TWizCtlLabel l 1 1 10 10 place=\"DOC@NOM_D\"\n"), 4,
         u"свойства \"place\" нет у класса TWizCtlLabel"},
        {"duplicate name", QStringLiteral("control TWizCtlEdit e 1 1 10 10\n\ncontrol TWizCtlLabel e 1 40 10 10\n"), 6,
         u"имя \"e\" уже есть"},
        {"outside the form", QStringLiteral("control TWizCtlEdit e 250 1 60 22\n"), 4, u"элемент e выходит за пределы F"},
        {"outside its group", QStringLiteral("control TWizCtlGroup g 0 0 100 100\ncontrol TWizCtlEdit e 50 90 20 10 in=g\n"), 5,
         u"элемент e выходит за пределы g"},
        {"outside its page",
         QStringLiteral("control TWizCtlPages p 0 0 200 100\npage p a \"А\"\ncontrol TWizCtlEdit e 0 70 20 10 in=p/a\n"), 6,
         u"элемент e выходит за пределы p/a"},
        {"no such page", QStringLiteral("control TWizCtlPages p 0 0 200 100\ncontrol TWizCtlEdit e 0 0 20 10 in=p/b\n"), 5,
         u"нет контейнера \"p/b\""},
        {"pages without a page", QStringLiteral("control TWizCtlPages p 0 0 200 100\ncontrol TWizCtlEdit e 0 0 20 10 in=p\n"), 5,
         u"не указана страница набора \"p\""},
        {"bad number", QStringLiteral("control TWizCtlEdit e 1 x 10 10\n"), 4, u"\"x\" не число"},
        {"bad logical", QStringLiteral("control TWizCtlEdit e 1 1 10 10 readonly=yes\n"), 4, u"\"yes\" не true и не false"},
        {"unclosed quote", QStringLiteral("control TWizCtlLabel l 1 1 10 10 text=\"Код\n"), 4, u"не закрыты кавычки"},
        {"unknown keyword", QStringLiteral("widget TWizCtlEdit e 1 1 10 10\n"), 4, u"неизвестное слово \"widget\""},
        // A later size would shrink the form under the controls already checked.
        {"a second size", QStringLiteral("control TWizCtlEdit e 250 1 40 22\nsize 100 100\n"), 5, u"строка \"size\" уже была"},
        {"a second form property", QStringLiteral("formprop center true\nformprop center false\n"), 5,
         u"строка \"formprop center\" уже была"},
        {"a second name", QStringLiteral("form G\n"), 4, u"строка \"form\" уже была"},
        {"a slash in a control's name", QStringLiteral("control TWizCtlGroup g/h 0 0 100 100\n"), 4,
         u"в имени \"g/h\" не может быть знака /"},
        {"a slash in a page's name", QStringLiteral("control TWizCtlPages p 0 0 200 100\npage p a/b \"А\"\n"), 5,
         u"в имени \"a/b\" не может быть знака /"},
        {"far too wide", QStringLiteral("control TWizCtlEdit e 2147483600 1 2147483600 22\n"), 4,
         u"элемент e выходит за пределы F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseFormText(head + c.body, QStringLiteral("F.FRM"));
            ADD_FAILURE() << "accepted";
        } catch (const EDefaultInstallation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Файл формы F.FRM, строка %1: %2. Установка не создана.").arg(c.line).arg(Q(c.reason)));
        }
    }
    try {
        ParseFormText(QStringLiteral("form F\nsize 1025 600\n"), QStringLiteral("F.FRM"));
        ADD_FAILURE() << "a form wider than the screen was accepted";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("форма больше экрана 1024 x 768"))) << e.what();
    }
}

// Whatever words a text that reads holds, its form is written as a text that reads to the same
// form.
// A bad line of a printed-form text is refused with its file, line and reason.
TEST(DefaultFormTexts, BadPrintFormTextsAreRefused)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"text T 0 0 10 5 \"x\"", "не задано имя формы (form)"},
        {"form A\nlabel T 0 0 10 5 \"x\"", "неизвестное слово \"label\""},
        {"form A\ntext T 0 0 10 \"x\"", "после \"text\" должно стоять значений: 6"},
        {"form A\ntext T 0 5 10 5 \"x\"", "неверный прямоугольник элемента T"},
        {"form A\ntext T 0 0 ten 5 \"x\"", "\"ten\" не число"},
        {"form A\ntext T 0 0 10 5 shiny \"x\"", "неизвестное свойство \"shiny\""},
        {"form A\ntext T 0 0 10 5 \"«:X:\"", "не закрыт элемент формулы «"},
        {"form A\ntext T 0 0 10 5 \"x\"\ntext t 0 6 10 9 \"y\"", "имя \"t\" уже есть"},
        {"form A\ncell G Details C 0 0 10 5 \"x\"", "нет контейнера \"G\""},
        {"form A\ngrid G 0 0 100 20 \"TableReg¦OC_F11¦\"\ncell G Footer C 0 0 10 5 \"x\"", "неизвестный раздел таблицы \"Footer\""},
        {"form A\ngrid G 0 0 100 20 \"TableReg¦OC_F11¦\"\ncell G Details C 0 0 120 5 \"x\"", "элемент C выходит за пределы G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParsePrintFormText(QString::fromUtf8(c.text), QStringLiteral("X.PRT"));
            ADD_FAILURE() << "accepted";
        } catch (const EDefaultInstallation& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.reason))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Файл формы X.PRT, строка "))) << e.Message().toStdString();
        }
    }
}

TEST(DefaultFormTexts, UnusualWordsAreWrittenSoThatTheyReadBack)
{
    const QString tail = QStringLiteral("size 300 200\n");
    const QString texts[] = {
        QStringLiteral("form F\nplaces \"OC ZD\"\n") + tail,
        QStringLiteral("form \"F\u00a0G\"\ntable \"T\u2028U\"\n") + tail,
        QStringLiteral("form F\n") + tail,  // no caption: the form element is named as the form
        QStringLiteral("caption \"\"\nform F\n") + tail,
        QStringLiteral("form F\ncaption \"\"\n") + tail,
        QStringLiteral("form F\n") + tail +
            QStringLiteral("control TWizCtlPages \"p q\" 0 0 200 100\npage \"p q\" \"a\\\"b\" \"А\"\n"
                           "control TWizCtlLabel \"l\\\\\" 0 0 20 10 in=\"p q/a\\\"b\" text=\"x\\ny\"\n"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TFormText form = ParseFormText(text, QStringLiteral("F.FRM"));
        const QString written = FormTextOf(form);
        EXPECT_EQ(ParseFormText(written, QStringLiteral("F.FRM")), form) << written.toStdString();
        EXPECT_EQ(FormTextOf(ParseFormText(written, QStringLiteral("F.FRM"))), written);
    }
}

TEST(DefaultFormTexts, EveryActionThePlacesNameIsExported)
{
    const QStringList actions = DefaultPlaceActions({});
    // The posting form's grid actions, the document forms' sub-table and document grids and
    // buttons, the look-up of a document's text file and the document type's subordinate-tables dialog and
    // goods-section form choice are the window library's, and the work-order register's column
    // settings the personnel module's: the program's own start checks them
    // (DefaultInstallation.EveryActionThePlacesNameIsExportedByTheProgram).
    const QStringList windowActions = {QStringLiteral("TTempG_XValidaction"), QStringLiteral("TAnalG_XValidaction"),
                                       QStringLiteral("TFillG_XValidaction"), QStringLiteral("TTempTableValidaction"),
                                       QStringLiteral("TAdd_sfValidaction"),  QStringLiteral("TDel_sfValidaction"),
                                       QStringLiteral("TNextValidaction"),    QStringLiteral("TPrevValidaction"),
                                       QStringLiteral("TGridEValidaction"),   QStringLiteral("TblValcursValidaction"),
                                       QStringLiteral("TReetablesValidaction"), QStringLiteral("TTformsValidaction"),
                                       QStringLiteral("TCod1Altaction"),      QStringLiteral("TView_dokValidaction"),
                                       QStringLiteral("TMovieRecalcValidaction"), QStringLiteral("TDOplatValidaction"),
                                       QStringLiteral("TOplataValidaction"),  QStringLiteral("TProv_reeValidaction"),
                                       QStringLiteral("TImageValidaction"),   QStringLiteral("TTcolsValidaction")};
    for (const QString& a : windowActions) EXPECT_TRUE(actions.contains(a)) << a.toStdString();
    // The personal card's actions are the personnel module's, above this folder: the
    // program's start checks them too.
    const QStringList personnelActions = {QStringLiteral("TFamalyValidaction"),   QStringLiteral("TImy_otValidaction"),
                                          QStringLiteral("TTab_nzValidaction"),   QStringLiteral("TDolgnValidaction"),
                                          QStringLiteral("TDolgnSpraction"),      QStringLiteral("TKod_dolgValidaction"),
                                          QStringLiteral("TKod_dolgSpraction"),   QStringLiteral("TKategValidaction"),
                                          QStringLiteral("TKategSpraction")};
    for (const QString& a : personnelActions) EXPECT_TRUE(actions.contains(a)) << a.toStdString();
    for (const QString& a : actions)
        if (!windowActions.contains(a) && !personnelActions.contains(a)) EXPECT_NE(FindExport(a), nullptr) << a.toStdString();
    // The card and operation forms name the module's eighteen actions.
    EXPECT_EQ(OCFieldActionNames().size(), 18);
    for (const QString& a : OCFieldActionNames()) {
        EXPECT_TRUE(actions.contains(a)) << a.toStdString();
        EXPECT_NE(FindExport(a), nullptr) << a.toStdString();
    }
}

class DefaultFormsInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousStart_ = StartDirectory();
        SetStartDirectory(dir.Path());
        ClearDatPathList();
    }
    void TearDown() override
    {
        Session().CloseAll();
        ClearDatPathList();
        SetStartDirectory(previousStart_);
    }
    TempFolder dir;
    QString previousStart_;
};

// A fresh installation holds every form and its places; each stored form is its text, and
// each card form's places are there and bound.
TEST_F(DefaultFormsInstallation, HoldsEveryFormAndPlace)
{
    ScriptedPrompts prompts;
    ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    const QString tblman = GetTblMan()->StoreName();
    GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
    GetTblMan()->LoadList();
    TMBases bases(dir.File(QStringLiteral("MASOB.DAT")));
    TMBases* previous = SetMBases(&bases);
    DropStandardRegister();

    for (const char* base : {"TYP_D", "NOM_D", "DATA_D", "SUM_D", "SUM_DN", "SUM_NDS", "T_OSN", "N_OSN", "COD1", "PYR3", "RS1",
                             "PLTEXT", "PLNUM", "PLDATE", "PLBOOL", "GRID", "OC_CHECK", "OC_CART"})
        EXPECT_NE(bases.FindBase(QLatin1String(base)), nullptr) << base;
    ASSERT_NE(bases.FindBase(QStringLiteral("OC_N_OSN")), nullptr);
    ASSERT_NE(bases.FindBase(QStringLiteral("OC_N_OSN"))->Spr, nullptr);
    EXPECT_EQ(bases.FindBase(QStringLiteral("OC_N_OSN"))->Spr->Proc, QStringLiteral("TOCOsnNumSpraction"));

    for (const TFormFile& f : DefaultFormFiles({})) {
        SCOPED_TRACE(f.FileName.toStdString());
        const TFormText text = ParseFormText(f.Text, f.FileName);
        TWMan::TItem item;
        item.DatFile = dir.File(QStringLiteral("FORMS.DAT"));
        ASSERT_NO_THROW(GetFWMan().LoadItem(item, text.Alias));
        EXPECT_EQ(item.Caption, text.Caption);
        EXPECT_EQ(item.TableAlias, text.TableAlias);
        EXPECT_EQ(ReadFWForm(item.Controls.Bytes()), text.Form);

        TMasOb places;
        BuildFormPlaces(text, places);
        EXPECT_NO_THROW(CheckFormPlaces(text, places, f.FileName));
        // A button on a command place that has an action runs it only as a command button.
        for (const QString& line : f.Text.split(u'\n')) {
            if (!line.startsWith(QStringLiteral("control TWizCtlButton "))) continue;
            const qsizetype at = line.indexOf(QStringLiteral("place=\""));
            if (at < 0) continue;
            const QString name = line.mid(at + 7, line.indexOf(u'"', at + 7) - at - 7);
            const TMesto* place = places.FindMesto(name);
            if (place && place->Value.Type() == vtSpecial2 && place->Valid)
                EXPECT_TRUE(line.contains(QStringLiteral(" result=108"))) << line.toStdString();
        }
        if (!text.Alias.endsWith(QStringLiteral("TMP"))) continue;
        QStringList named;
        for (const TFormPlaceRef& ref : FormPlaces(text.Form)) named << ref.Place;
        for (const QString& place : CardPlaces()) {
            EXPECT_NE(places.FindMesto(place), nullptr) << place.toStdString();
            EXPECT_TRUE(named.contains(place)) << "no control of " << place.toStdString();
        }
    }
    // Each printed-form text is the stream of its form in TMPLS.DAT, whose header stays.
    const std::vector<TFormFile> prints = DefaultPrintFormFiles({});
    EXPECT_EQ(prints.size(), 4u);
    // Per form: the caption's beginning, its table form, its grid and the grid's fields.
    const std::map<QString, std::tuple<const char*, const char*, const char*, size_t>> expected = {
        {QStringLiteral("OC_F11_B_2006"), {"Форма 11", "OC_F11", "Rows", 6}},
        {QStringLiteral("OC_F11_S_2006"), {"Форма 11", "OC_F11", "Rows", 6}},
        {QStringLiteral("PL_TR_ACC"), {"Карточка партнера", "PL_TR", "Acc", 6}},
        {QStringLiteral("INSVED"), {"Сведения о страховом стаже", "INSVED", "Staz", 6}},
    };
    for (const TFormFile& f : prints) {
        SCOPED_TRACE(f.FileName.toStdString());
        const TPrintFormText text = ParsePrintFormText(f.Text, f.FileName);
        ASSERT_TRUE(expected.count(text.Alias)) << text.Alias.toStdString();
        const auto& [caption, tableForm, gridName, fields] = expected.at(text.Alias);
        TPWMan::TPWItem item;
        item.DatFile = dir.File(QStringLiteral("TMPLS.DAT"));
        ASSERT_NO_THROW(GetPWMan().LoadItem(item, text.Alias));
        EXPECT_TRUE(item.Caption.startsWith(QString::fromUtf8(caption))) << item.Caption.toStdString();
        EXPECT_EQ(item.TableAlias, QLatin1String(tableForm));
        EXPECT_EQ(ReadFWForm(item.Controls.Bytes()), text.Form);
        const auto grid = std::find_if(text.Form.Form.Children.begin(), text.Form.Form.Children.end(),
                                       [&](const TFWElement& e) { return e.Header.Name == QLatin1String(gridName); });
        ASSERT_NE(grid, text.Form.Form.Children.end());
        EXPECT_EQ(grid->Header.ClassName, QStringLiteral("TWizCtlGridPrt"));
        EXPECT_EQ(grid->Children.size(), fields);
    }
    SetMBases(previous);
    DropStandardRegister();
    GetTblMan()->SetStoreName(tblman);
}

// A form text that names a place its table's array lacks fails the build, and nothing of it
// stays.
TEST_F(DefaultFormsInstallation, AFormNamingAMissingPlaceLeavesNoInstallation)
{
    ScriptedPrompts prompts;
    TempFolder content;
    QDirIterator it(QStringLiteral(":/default"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(QStringLiteral(":/default/").size());
        QDir().mkpath(QFileInfo(content.File(name)).path());
        ASSERT_TRUE(QFile::copy(path, content.File(name))) << name.toStdString();
        QFile::setPermissions(content.File(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QFile f(content.File(QStringLiteral("forms/OC_GROUP.FRM")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("control TWizCtlEdit eLost 12 250 100 22 place=\"_FIELDS@NO_SUCH\"\n");
    }
    TempFolder target;
    try {
        BuildDefaultInstallation(target.Path(), content.Path());
        ADD_FAILURE() << "a form with a missing place was stored";
    } catch (const EDefaultInstallation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("OC_GROUP.FRM"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("_FIELDS@NO_SUCH"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(target.File(QStringLiteral("FORMS.DAT"))));
    EXPECT_FALSE(QFile::exists(target.File(QStringLiteral("TRAMIN.INI"))));
}

// Each card table's working table is described and filled for a card of the sample
// enterprise by its own script, on each server.
class CardWorkingTables : public defaultcontent::DefaultContentTest {};

TEST_P(CardWorkingTables, EachIsFilledForACardByItsScript)
{
    for (const char* card : kCardTables) {
        for (const QString& alias : QStringList{QLatin1String(card), QLatin1String(card) + QStringLiteral("TMP")}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(alias, info)) << alias.toStdString();
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(alias);
            if (alias != QStringLiteral("OC_NOM") && alias != QStringLiteral("OC_ZDAN")) t.CreateTable(false, true);
        }
    }
    Run(QStringLiteral("INSERT INTO OC_PS (COD, INW, MARKA, KUZOV) VALUES (4, '01004', 'ГАЗ', 'Фургон')"));
    for (const char* card : kCardTables) {
        const QString tmp = QLatin1String(card) + QStringLiteral("TMP");
        SCOPED_TRACE(tmp.toStdString());
        const TMacroValues table{TMacroValue(tmp)};
        ExecScriptByAlias(QStringLiteral("Карточки ОС.ZAP_") + tmp, table, nullptr, {QStringLiteral("5")});
        ExecScriptByAlias(QStringLiteral("Карточки ОС.ZAP_") + tmp, table, nullptr, {QStringLiteral("4")});
        EXPECT_EQ(Column(QStringLiteral("SELECT COD, INW FROM ") + tmp), QStringList{QStringLiteral("4 01004")});
        TXTable t;
        t.SetTblAlias(tmp);
        ASSERT_NO_THROW(t.Open());
        EXPECT_EQ(t.FieldByName(QStringLiteral("PROD_NAME")).AsString().trimmed(),
                  One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")));
        t.Close();
    }
    EXPECT_EQ(One(QStringLiteral("SELECT KUZOV FROM OC_PSTMP")), QStringLiteral("Фургон"));
    // The working table of a card that has no row of its own card table yet has its fields empty.
    EXPECT_EQ(One(QStringLiteral("SELECT PRIM FROM OC_ZDANTMP")), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, CardWorkingTables, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
