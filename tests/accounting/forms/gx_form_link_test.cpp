// The posting lines shown in a screen form's place-bound grid: binding the lines gives the
// form's edits their validation, look-up and document actions with the right F7 hints, a
// changed line field follows into its place, the currency's format reaches the edit of the
// currency sum, and moving to another line shows that line's analytics and currency format.

#include "../gx_fixture.h"

#include "../../tableforms/forms/grid_keys.h"
#include "tableforms/places_fixture.h"
#include "accounting/forms/gx_form_link.h"
#include "accounting/journal_names.h"
#include "platform/base/format_settings.h"
#include "platform/db/data_source.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/table_owner.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class CountingServices : public TGxLineServices {
public:
    void RefreshAnalit(TGX_Class&, bool regenerate) override { refreshes += regenerate ? 100 : 1; }
    int refreshes = 0;
};

class GxFormLink : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        DecimalSeparator = u'.';
        InstallGxFormLink();
        previous = SetGxLineServices(&services);
        TTblInfo cod;
        cod.Alias = cod.PhysicalName = QStringLiteral("SPR_COD");
        cod.Database = QStringLiteral("TRAMIN");
        cod.ServerKind = static_cast<quint8>(ServerKind());
        AddField(cod, "KOD", 1, 3);
        AddField(cod, "VALUTA", 1, 10);
        AddField(cod, "ROU_VAL", 0, 0, 0, {}, 11);
        MakeTable(cod, {{QStringLiteral("840"), QStringLiteral("USD"), 2}, {QStringLiteral("048"), QStringLiteral("BHD"), 3}});

        op = NewOperation(Day(2024, 3, 12));
        AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 900, 10);
        AddLine(*op, QStringLiteral("26"), QStringLiteral("51"), 450, 0);
        op->Lines->First();
        op->Lines->Edit();
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("KOD")), TMValue(QStringLiteral("840")), true);
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("KURS")), TMValue(90.0), true);
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("NOM_V")), TMValue(1), true);
        op->Lines->Post();

        for (const char* name : {"NOM", "NOM_D", "V_DBT", "OPER", "S_SUM", "S_SUM_V"})
            Edit(name, "GX", name, name == QLatin1String("NOM") || name == QLatin1String("NOM_D")
                                       ? TMValue(QString()) : TMValue(0.0));
        Edit("SUM_DN_V", "VAL", QString(), TMValue(0.0));
        // Places whose control is no edit: one without an action, one with another action.
        array.AddMesto(MakePlace("GX", "NAME", TMValue(QString()), "NAME"));
        array.AddMesto(MakePlace("GX", "C_KRT", TMValue(QString()), "C_KRT"));
        array.GetMesto("GX@C_KRT").Valid = &otherValid;
        grid = new TMasGrid(&window, &array);
        SetTableOwner(*op->Lines, grid);
    }
    void TearDown() override
    {
        SetTableOwner(*op->Lines, nullptr);
        op.reset();
        SetGxLineServices(previous);
        SetGxFormLink(nullptr);
        GxTest::TearDown();
    }
    void Edit(const QString& name, const char* group, const QString& field, const TMValue& value)
    {
        array.AddMesto(MakePlace(QLatin1String(group), name, value, field));
        TMesto& place = array.GetMesto(QLatin1String(group) + u'@' + name);
        edits[name] = new TMasEdit(&window, &place, &array);
    }
    TMesto& Place(const QString& name) { return array.GetMesto(QStringLiteral("GX@") + name); }

    CountingServices services;
    TGxLineServices* previous = nullptr;
    std::unique_ptr<TGX_Class> op;
    // The array outlives the window: its edits and grid name its places as they go.
    TMasOb array;
    QWidget window;
    std::map<QString, TMasEdit*> edits;
    TMasGrid* grid = nullptr;
    TMValid otherValid{QStringLiteral("OtherValid"), QString()};
};

TEST_P(GxFormLink, BindingTheLinesGivesEachPlaceItsActionsAndHints)
{
    // NOM offers a look-up of its own: its edit's F7 hint reads "Следующий".
    op->Lines->GetTblField(op->Lines->FieldByAlias(QStringLiteral("NOM"))).HandlerMarks[2] = true;
    // A place that has the validation already keeps its own action.
    TMValid keptValid{QStringLiteral("MasEditValid"), QString()};
    Place(QStringLiteral("S_SUM")).Valid = &keptValid;
    op->AttachToTable(*op->Lines, &array);

    const TGxFieldActions& actions = GxFieldActions();
    struct Case {
        const char* name;
        const TMValid* valid;
        const TMSpr* spr;
        const char* hint;
    };
    const Case cases[] = {
        {"NOM", &actions.MasEditValid, &actions.MasEditSpr, "Следующий"},
        {"NOM_D", &actions.MasEditValid, &actions.MasEditSpr, "Справочник"},
        {"V_DBT", &actions.MasEditValid, &actions.MasEditSpr, "Справочник"},
        {"S_SUM", &keptValid, nullptr, nullptr},
        {"S_SUM_V", &actions.MasEditValid, nullptr, nullptr},
        {"NAME", &actions.MasOtherValid, nullptr, nullptr},
        {"C_KRT", &actions.MasOtherValid, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMesto& place = Place(QString::fromLatin1(c.name));
        EXPECT_EQ(place.Valid, c.valid);
        EXPECT_EQ(place.Spr, c.spr);
        if (auto edit = edits.find(QString::fromLatin1(c.name)); edit != edits.end()) {
            EXPECT_EQ(edit->second->F7Available(), c.spr != nullptr);
            if (c.hint) {
                EXPECT_EQ(edit->second->HintF7(), QString::fromUtf8(c.hint));
            }
        }
    }
    // The document number views the document (Alt+F7) and its settlements (Ctrl+F7), never
    // Shift+F7.
    TMasEdit& nomD = *edits[QStringLiteral("NOM_D")];
    EXPECT_EQ(Place(QStringLiteral("NOM_D")).Alt, &actions.TN_osnAltaction);
    EXPECT_TRUE(nomD.F7Keys.Alt.Enabled());
    EXPECT_EQ(nomD.F7Keys.Alt.Hint(), QStringLiteral("Просмотр документа"));
    EXPECT_TRUE(nomD.F7Keys.Ctrl.Enabled());
    EXPECT_EQ(nomD.F7Keys.Ctrl.Hint(), QStringLiteral("Расчеты по документу"));
    EXPECT_FALSE(nomD.F7Keys.Shift.Enabled());
    EXPECT_EQ(Place(QStringLiteral("V_DBT")).Alt, nullptr);
    // Two lines: the typical operation's edit is off and its field read-only.
    EXPECT_FALSE(edits[QStringLiteral("OPER")]->isEnabled());
    EXPECT_TRUE(op->Lines->FieldByAlias(QStringLiteral("OPER")).ReadOnly);
    EXPECT_EQ(Place(QStringLiteral("OPER")).Valid, nullptr);
    // Binding again changes nothing.
    op->AttachToTable(*op->Lines, &array);
    EXPECT_EQ(Place(QStringLiteral("S_SUM")).Valid, &keptValid);
    EXPECT_EQ(Place(QStringLiteral("NOM")).Spr, &actions.MasEditSpr);
}

TEST_P(GxFormLink, ChangedFieldsFollowIntoThePlacesAndTheCurrencySumTakesTheFormat)
{
    op->AttachToTable(*op->Lines, &array);
    op->Lines->First();
    op->Lines->Edit();
    TField& sumV = op->Lines->FieldByAlias(QStringLiteral("S_SUM_V"));
    SetFieldValue(sumV, TMValue(20.0), true);
    op->FieldChanged(sumV);
    // The local sum the rule wrote and the currency sum typed both reach their places.
    EXPECT_DOUBLE_EQ(Place(QStringLiteral("S_SUM")).AsFloat(), 1800.0);
    EXPECT_DOUBLE_EQ(Place(QStringLiteral("S_SUM_V")).AsFloat(), 20.0);
    op->Lines->Post();

    TMasEdit& sumEdit = *edits[QStringLiteral("SUM_DN_V")];
    struct Case {
        const char* code;
        int digits;
        const char* mask;
    };
    for (const Case& c : {Case{"048", 3, "#,##0.000"}, Case{"", 2, "#,##0.00"}, Case{"392", 0, "#,##0"}}) {
        TValKodInfo info;
        info.Kod = QString::fromLatin1(c.code);
        info.RouVal = c.digits;
        EXPECT_EQ(op->SetValFormat(op->Lines, info), QString::fromLatin1(c.mask));
        EXPECT_EQ(sumEdit.EditMask(), QString::fromLatin1(c.mask));
    }
}

TEST_P(GxFormLink, MovingToAnotherLineShowsItsAnalyticsAndCurrencyFormat)
{
    op->AttachToTable(*op->Lines, &array);
    // The grid of the lines on a form, its row change bound as the lines grid binds it.
    auto* layout = new QVBoxLayout(&window);
    auto* rows = new TPreXDBGrid(&window);
    layout->addWidget(rows);
    TDataSource source;
    source.SetDataSet(op->Lines);
    rows->SetDataSource(&source);
    for (const char* name : {"V_DBT", "C_KRT", "S_SUM", "S_SUM_V", "KOD"}) rows->Columns().Add().FieldName = QLatin1String(name);
    rows->LayoutChanged();
    rows->OnRowChanged = [this](QObject*) { op->LinesRowChanged(*op->Lines); };
    window.resize(600, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    op->Lines->First();
    op->LinesRowChanged(*op->Lines);
    EXPECT_EQ(op->ValFormatCode, QStringLiteral("840"));
    EXPECT_EQ(edits[QStringLiteral("SUM_DN_V")]->EditMask(), QStringLiteral("#,##0.00"));
    const int before = services.refreshes;
    rows->setFocus();
    GridKey(rows, Qt::Key_Down);
    QApplication::processEvents();
    // The second line is in the local currency; its analytics are shown without regenerating.
    EXPECT_EQ(op->ValFormatCode, QString());
    EXPECT_EQ(services.refreshes, before + 1);
    EXPECT_EQ(op->ShownLineId, op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger());
    // The same line again changes nothing.
    op->LinesRowChanged(*op->Lines);
    EXPECT_EQ(services.refreshes, before + 1);
    // A place-bound grid's handler is the one a pending correction runs.
    HookGxLinesGrid(*op, *grid);
    op->ShownLineId = 12345;
    op->Lines->Edit();
    TField& name = op->Lines->FieldByAlias(QStringLiteral("NAME"));
    op->DeferCorrection(name, QStringLiteral("Исправлено"));
    op->FieldChanged(name);
    EXPECT_EQ(name.AsString(), QStringLiteral("Исправлено"));
    EXPECT_EQ(op->ShownLineId, op->Lines->FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger());
    op->Lines->Post();
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxFormLink, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
