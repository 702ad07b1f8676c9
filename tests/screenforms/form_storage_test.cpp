// The storage of stored screen and printed forms over FORMS.DAT, TMPLS.DAT and a further DAT
// file: the node layout, loading, listing across files, saving with its flags, renames, a save
// that fails half-way, new keys, deleting and testing, and the printed forms' extra data.

#include "form_store_fixture.h"

#include "platform/os/system_info.h"
#include "screenforms/form_storage_messages.h"
#include "screenforms/fw_stream.h"
#include "support/error_text.h"
#include "support/user_kind_scope.h"
#include "common/mdate.h"

namespace {

// A small form of the wizard: its stream is what the item carries.
QByteArray SampleControls()
{
    // One property on the form and one child with its own property give the stream some nesting to
    // carry. The values are fixed, so two calls give equal bytes and the tests can compare a
    // loaded stream with a fresh call.
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Накладная"), 0, 0, 400, 300};
    form.Form.Props.push_back(TPropValue(MakePropCode(1, ptText), QStringLiteral("Заголовок")));
    TFWElement edit;
    edit.Header = {QStringLiteral("TWizCtlEdit"), QStringLiteral("E1"), 10, 10, 100, 30};
    edit.Props.push_back(TPropValue(MakePropCode(2, ptInteger), 7));
    form.Form.Children.push_back(edit);
    return WriteFWForm(form);
}

// Author, ModTime and DatFile are left as they are. An item that is filled again therefore still
// points at the file of its last save, and a test that wants another file has to set DatFile
// itself.
void Fill(TWMan::TItem& item, const QString& alias)
{
    item.Alias = alias;
    item.Caption = QStringLiteral("Приходная накладная");
    item.TableAlias = QStringLiteral("DOC_PRIH");
    item.TfAlias = QStringLiteral("TF_PRIH");
    item.VerFrom = QStringLiteral("10.80");
    item.VerTo = QStringLiteral("11.00");
    item.History = QStringLiteral("создана");
    item.Controls.SetBytes(SampleControls());
}

// Property types of a collection of a root part, by number.
std::map<int, int> PropTypes(const QString& file, const QString& part, const QString& collection)
{
    // A part or collection that is not there gives an empty map, so a missing node shows up as a
    // failed comparison in the calling test. The false passed to both open calls keeps this
    // reading from making what it looks for.
    std::map<int, int> out;
    TConfigBase store;
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(store.Open(file, false, QString()));
    const int p = store.OpenPart(-1, part, false);
    if (p < 1) return out;
    const int c = store.OpenCollection(p, collection, false);
    if (c < 1) return out;
    TConfigBasePropRec rec;
    for (bool more = store.FirstProperty(c, rec); more; more = store.NextProperty(c, rec)) out[rec.number] = rec.type;
    store.Close();
    return out;
}

// Looks with the make argument off, so asking about a collection does not create it. A missing
// part answers false just as a missing collection does.
bool HasCollection(const QString& file, const QString& part, const QString& collection)
{
    TConfigBase store;
    EXPECT_TRUE(store.Open(file, false, QString()));
    const int p = store.OpenPart(-1, part, false);
    const bool has = p >= 1 && store.OpenCollection(p, collection, false) >= 1;
    store.Close();
    return has;
}

// Writes one property of a collection of a root part, made when missing.
void Poke(const QString& file, const QString& part, const QString& collection,
          const std::function<void(TConfigBase&, int)>& write)
{
    TConfigBase store;
    // In a helper, ASSERT leaves only the helper: after a failed open the calling test goes on
    // without the property written, and its later checks may fail as well.
    ASSERT_TRUE(store.Open(file, false, QString()));
    // An empty part name: a collection directly under the root.
    const int p = part.isEmpty() ? -1 : store.OpenPart(-1, part, true);
    const int c = store.OpenCollection(p, collection, true);
    write(store, c);
    store.Close();
}

// A screen-form manager whose extra data fails to write: the save breaks half-way.
class FailingMan final : public TWMan {
public:
    std::unique_ptr<TItem> NewItem() const override { return std::make_unique<TItem>(); }
    // Names and signature match the real screen forms, so this manager works on the same FORMS.DAT
    // and the real manager can check afterwards what was left there.
    TSettingNames GetSettingNames() const override { return GetFWMan().GetSettingNames(); }
    QString DefaultFileName() const override { return QStringLiteral("FORMS.DAT"); }
    QString Signature() const override { return QStringLiteral("SC"); }
    void WriteExtra(TConfigBase&, int, const TItem&, int) const override
    {
        // The text is distinct on purpose of the check: when a test sees it, the save has come as
        // far as this hook and did not stop earlier, for example on opening the file.
        throw Exception(QStringLiteral("диск заполнен"));
    }
};

using FormStorage = FormStoreTest;

TEST_P(FormStorage, AFormSavedAndLoadedByteForByteInTheOriginalsLayout)
{
    TWMan::TItem item;
    Fill(item, QStringLiteral("PRIH"));
    // Flag 3 is bit 0, which writes the controls, plus bit 1, which stores the item's own
    // attributes. The new alias equals the old one, and that counts as an ordinary save, not as a
    // rename onto an existing form.
    GetFWMan().SaveItem(3, item, QStringLiteral("PRIH"));
    // The item came without a file, so the save chose the manager's default one and noted it in
    // the item; a later save or load of this item goes to that file.
    EXPECT_EQ(item.DatFile, "FORMS.DAT");
    EXPECT_EQ(item.Author, LoginUserName());

    const std::map<int, int> form = PropTypes("FORMS.DAT", "PRIH", "Form");
    EXPECT_EQ(form, (std::map<int, int>{{2, cptStr}, {3, cptStr}, {100, cptStr}, {101, cptStr}, {102, cptStr},
                                        {103, cptStr}, {104, cptStr}}));
    EXPECT_EQ(PropTypes("FORMS.DAT", "PRIH", "TableForm"), (std::map<int, int>{{0, cptStr}}));
    EXPECT_EQ(PropTypes("FORMS.DAT", "PRIH", "Controls"), (std::map<int, int>{{0, cptBinary}}));
    // The Other collection belongs to the printed forms' extra data, so a screen form must not
    // leave even an empty one.
    EXPECT_FALSE(HasCollection("FORMS.DAT", "PRIH", "Other"));

    TWMan::TItem loaded;
    GetFWMan().LoadItem(loaded, QStringLiteral("PRIH"));
    EXPECT_EQ(loaded.Alias, "PRIH");
    EXPECT_EQ(loaded.Caption, item.Caption);
    EXPECT_EQ(loaded.TableAlias, item.TableAlias);
    EXPECT_EQ(loaded.TfAlias, item.TfAlias);
    EXPECT_EQ(loaded.VerFrom, item.VerFrom);
    EXPECT_EQ(loaded.DatFile, "FORMS.DAT");
    EXPECT_EQ(loaded.Controls.Bytes(), SampleControls());
    // The stream has to come back rewound, or a reader that starts at the current position would
    // find nothing.
    EXPECT_EQ(loaded.Controls.Stream().pos(), 0);
    EXPECT_EQ(ReadFWForm(loaded.Controls.Bytes()), ReadFWForm(SampleControls()));
    // Assign leaves author, time and file alone; ListAll shows them as stored.
    EXPECT_TRUE(loaded.Author.isEmpty());
    TWMan::TItemList list;
    ASSERT_TRUE(GetFWMan().ListAll(list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Author, LoginUserName());
    EXPECT_FALSE(list[0]->ModTime.isEmpty());
}

TEST_P(FormStorage, TheStoredAttributesWinUnlessFlagTwoKeepsTheItems)
{
    TWMan::TItem item;
    Fill(item, QStringLiteral("F"));
    GetFWMan().SaveItem(3, item, {});
    item.VerFrom = QStringLiteral("99.0");
    item.History = QStringLiteral("правка");
    // With bit 1 off the attributes run the other way, from the stored node into the item: 99.0 in
    // memory gives way to 10.80. Callers that go on using the item after such a save see the
    // stored values.
    GetFWMan().SaveItem(1, item, {});
    EXPECT_EQ(item.VerFrom, "10.80");  // taken back from the stored node
    TWMan::TItem loaded;
    GetFWMan().LoadItem(loaded, QStringLiteral("F"));
    EXPECT_EQ(loaded.VerFrom, "10.80");
    EXPECT_EQ(loaded.History, "создана");
    // Set once more because the save with flag 1 has just replaced it in the item. Without this
    // line the save with flag 3 would only write 10.80 again.
    item.VerFrom = QStringLiteral("99.0");
    GetFWMan().SaveItem(3, item, {});
    GetFWMan().LoadItem(loaded, QStringLiteral("F"));
    EXPECT_EQ(loaded.VerFrom, "99.0");
}

TEST_P(FormStorage, RenamingMovesTheFormAndRefusesAnAliasThatExists)
{
    TWMan::TItem a, b;
    Fill(a, QStringLiteral("A"));
    GetFWMan().SaveItem(3, a, {});
    Fill(b, QStringLiteral("B"));
    b.Caption = QStringLiteral("другая");
    GetFWMan().SaveItem(3, b, {});

    a.Caption = QStringLiteral("переименованная");
    a.VerFrom = QStringLiteral("1.0");
    // The third argument is the new alias. The refusal must come before anything is moved or
    // written, which the checks on both B and A below confirm.
    EXPECT_EQ(ErrorOf([&] { GetFWMan().SaveItem(1, a, QStringLiteral("B")); }),
              QStringLiteral("Форма с псевдонимом B уже существует"));
    TWMan::TItem check;
    GetFWMan().LoadItem(check, QStringLiteral("B"));
    EXPECT_EQ(check.Caption, "другая");
    EXPECT_TRUE(GetFWMan().ItemExists(QStringLiteral("A"), {}));

    // Flag 0 takes neither controls nor attributes from the item, yet the caption still comes from
    // it. The renamed form is thus a mix: the new caption from memory, version 10.80 and the
    // controls from node A, while the 1.0 set above is dropped.
    GetFWMan().SaveItem(0, a, QStringLiteral("C"));
    EXPECT_FALSE(GetFWMan().ItemExists(QStringLiteral("A"), {}));
    GetFWMan().LoadItem(check, QStringLiteral("C"));
    EXPECT_EQ(check.Caption, "переименованная");
    EXPECT_EQ(check.VerFrom, "10.80");  // from the node A
    // Flag bit 0 off: the controls of A came along.
    EXPECT_EQ(check.Controls.Bytes(), SampleControls());
}

TEST_P(FormStorage, ASaveThatFailsHalfWayLeavesTheStoredForm)
{
    TWMan::TItem item;
    Fill(item, QStringLiteral("F"));
    GetFWMan().SaveItem(3, item, {});
    FailingMan failing;
    TWMan::TItem changed;
    Fill(changed, QStringLiteral("F"));
    changed.Caption = QStringLiteral("не сохранится");
    // Bytes unlike the stored ones, so that controls written before the failure and not undone
    // would be noticed.
    changed.Controls.SetBytes(QByteArray("broken"));
    // Two ways to break a save: over the existing form in place, and as a rename to G. The first
    // must not leave F partly overwritten, the second must neither lose F nor leave a half-made G,
    // hence the count of one form at the end.
    EXPECT_EQ(ErrorOf([&] { failing.SaveItem(1, changed, {}); }), QStringLiteral("диск заполнен"));
    EXPECT_EQ(ErrorOf([&] { failing.SaveItem(1, changed, QStringLiteral("G")); }), QStringLiteral("диск заполнен"));
    TWMan::TItem loaded;
    GetFWMan().LoadItem(loaded, QStringLiteral("F"));
    EXPECT_EQ(loaded.Caption, item.Caption);
    EXPECT_EQ(loaded.Controls.Bytes(), SampleControls());
    EXPECT_FALSE(GetFWMan().ItemExists(QStringLiteral("G"), {}));
    TWMan::TItemList list;
    ASSERT_TRUE(GetFWMan().ListAll(list));
    EXPECT_EQ(list.Count(), 1);
}

TEST_P(FormStorage, ControlsStayWhenFlagBitZeroIsOffAndGoWhenTheyAreCleared)
{
    TWMan::TItem item;
    Fill(item, QStringLiteral("F"));
    GetFWMan().SaveItem(1, item, {});
    TWMan::TItem noControls;
    Fill(noControls, QStringLiteral("F"));
    noControls.Controls.Clear();
    // Flag 2 is bit 1 alone: attributes are written, and the empty stream of the item is ignored
    // instead of wiping the stored controls. An empty stream means deletion only when bit 0 is
    // set, as the next save shows.
    GetFWMan().SaveItem(2, noControls, {});
    TWMan::TItem loaded;
    GetFWMan().LoadItem(loaded, QStringLiteral("F"));
    EXPECT_EQ(loaded.Controls.Bytes(), SampleControls());
    // Written with flag bit 0 and an empty stream: loading clears an earlier stream.
    GetFWMan().SaveItem(1, noControls, {});
    GetFWMan().LoadItem(loaded, QStringLiteral("F"));
    EXPECT_EQ(loaded.Controls.Size(), 0);
    // So does a node without Controls at all.
    loaded.Controls.SetBytes(QByteArray("old"));
    // Property 3 of the Form collection is the caption. This one property is enough for the node
    // to load as a form, even with TableForm and Controls absent.
    Poke("FORMS.DAT", "BARE", "Form", [](TConfigBase& s, int c) { s.WriteString(c, 3, QStringLiteral("голая")); });
    GetFWMan().LoadItem(loaded, QStringLiteral("BARE"));
    EXPECT_EQ(loaded.Caption, "голая");
    EXPECT_EQ(loaded.Controls.Size(), 0);
}

TEST_P(FormStorage, NewKeysFollowTheLargestLeadingNumber)
{
    TWMan::TItem item;
    Fill(item, {});
    // An empty alias asks the save for a new key, which is 1 in a store without numbered entries.
    GetFWMan().SaveItem(1, item, {});
    EXPECT_TRUE(GetFWMan().ItemExists(QStringLiteral("1"), {}));
    // The alias has to be empty again for the second save to get a key of its own, 2, instead of
    // writing to whatever alias the first one left in the item.
    item.Alias.clear();
    GetFWMan().SaveItem(1, item, {});
    EXPECT_TRUE(GetFWMan().ItemExists(QStringLiteral("2"), {}));
    struct Case {
        const char* names;
        const char* key;
    };
    // Only the digits at the start of a name count, and a name without them counts for nothing:
    // abc, 7x and 3 give 7, so the key is 8. Values are compared as numbers, so 0012 beats 9 and
    // gives 13 without the zeros. The last case, twenty nines, does not fit a 64-bit integer, so
    // the increment must not go through one.
    const Case cases[] = {
        {"", "1"},
        {"abc", "1"},
        {"abc;7x;3", "8"},
        {"0012;9", "13"},
        {"99999999999999999999;5", "100000000000000000000"},
    };
    for (const Case& c : cases) {
        MakeStore(QStringLiteral("KEYS.DAT"), QStringLiteral("SC"));
        TConfigBase store;
        ASSERT_TRUE(store.Open(QStringLiteral("KEYS.DAT"), false, QString()));
        // Skipping empty pieces matters for the first case: splitting an empty string would
        // otherwise yield one empty name and open a part under it.
        for (const QString& name : QString::fromUtf8(c.names).split(u';', Qt::SkipEmptyParts))
            store.ClosePart(store.OpenPart(-1, name, true));
        EXPECT_EQ(TWMan::NewKey(store), c.key) << c.names;
        store.Close();
    }
}

TEST_P(FormStorage, FormsAcrossTheFilesOfTheList)
{
    // GONE.DAT is listed but does not exist. The order matters as well, since an alias found in
    // several files is taken from the earliest.
    SetConfigList(QStringLiteral("FORMS.DAT;EXTRA.DAT;GONE.DAT"), 0, {});
    TWMan::TItem item;
    Fill(item, QStringLiteral("SAME"));
    GetFWMan().SaveItem(1, item, {});
    item.Caption = QStringLiteral("из EXTRA");
    // The first save left FORMS.DAT in the item, so the file must be changed by hand for the
    // second SAME to land in EXTRA.DAT.
    item.DatFile = QStringLiteral("EXTRA.DAT");
    GetFWMan().SaveItem(1, item, {});
    Fill(item, QStringLiteral("ONLY"));
    item.DatFile = QStringLiteral("EXTRA.DAT");
    GetFWMan().SaveItem(1, item, {});
    // A root entry that is only a collection is no form.
    Poke("EXTRA.DAT", "", "LOOSE", [](TConfigBase& s, int c) { s.WriteString(c, 3, QStringLiteral("x")); });

    TWMan::TItem loaded;
    GetFWMan().LoadItem(loaded, QStringLiteral("SAME"));
    EXPECT_EQ(loaded.Caption, "Приходная накладная");
    EXPECT_EQ(loaded.DatFile, "FORMS.DAT");
    loaded.DatFile.clear();  // a loaded item searches its own file only
    GetFWMan().LoadItem(loaded, QStringLiteral("ONLY"));
    EXPECT_EQ(loaded.DatFile, "EXTRA.DAT");

    const QString gone = QStringLiteral("Не прочитаны DAT-файлы: GONE.DAT");
    TWMan::TItemList list;
    // The reply is queued before the call that shows the message. Each listing reports the
    // unreadable files anew, so each one needs its own reply.
    prompts.Answer(mrOk, gone);
    ASSERT_TRUE(GetFWMan().ListItems(list, {}, false));
    QStringList seen;
    for (int i = 0; i < list.Count(); ++i) seen << list[i]->Alias + u'@' + list[i]->DatFile;
    // Sorted because only the contents are checked here, not the order of the listing. ListItems
    // gives SAME once, from the first file, whereas ListAll below counts both copies and so
    // reaches three.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"ONLY@EXTRA.DAT", "SAME@FORMS.DAT"}));
    prompts.Answer(mrOk, gone);
    ASSERT_TRUE(GetFWMan().ListAll(list));
    EXPECT_EQ(list.Count(), 3);
    // Aliases are matched with regard to case.
    EXPECT_EQ(list.IndexOf(QStringLiteral("same")), -1);
    // One file named: that file alone.
    ASSERT_TRUE(GetFWMan().ListItems(list, QStringLiteral("EXTRA.DAT"), false));
    EXPECT_EQ(list.Count(), 2);
    // The built-in file missing: false, the rest still listed.
    ASSERT_TRUE(QFile::remove(dir.File(QStringLiteral("FORMS.DAT"))));
    prompts.Answer(mrOk, QStringLiteral("Не прочитаны DAT-файлы: FORMS.DAT, GONE.DAT"));
    // A missing further file such as GONE.DAT still gave true above; only the loss of the built-in
    // file turns the result to false. The two forms left are those of EXTRA.DAT, where SAME is no
    // longer hidden by its namesake.
    EXPECT_FALSE(GetFWMan().ListItems(list, {}, false));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(Exists(QStringLiteral("FORMS.DAT")));
    EXPECT_FALSE(Exists(QStringLiteral("GONE.DAT")));
}

TEST_P(FormStorage, LoadingWhatIsNoFormRaisesAndLeavesTheItem)
{
    Poke("FORMS.DAT", "NOFORM", "TableForm", [](TConfigBase& s, int c) { s.WriteString(c, 0, QStringLiteral("T")); });
    Poke("FORMS.DAT", "", "LOOSE", [](TConfigBase& s, int c) { s.WriteString(c, 3, QStringLiteral("x")); });
    TWMan::TItem item;
    Fill(item, QStringLiteral("MINE"));
    // Four ways not to be a form: no entry at all, a part without a Form collection, a root entry
    // that is itself a collection, and a name differing in case. All raise the same message, and
    // the item must keep its old alias and controls.
    for (const char* alias : {"MISSING", "NOFORM", "LOOSE", "noform"}) {
        EXPECT_EQ(ErrorOf([&] { GetFWMan().LoadItem(item, QString::fromUtf8(alias)); }),
                  QStringLiteral("Ошибка загрузки формы ") + alias);
        EXPECT_EQ(item.Alias, "MINE");
        EXPECT_EQ(item.Controls.Bytes(), SampleControls());
    }
    // ItemExists asks for a root entry of exactly that name.
    EXPECT_TRUE(GetFWMan().ItemExists(QStringLiteral("LOOSE"), {}));
    // ItemExists is looser than LoadItem: it is true for NOFORM and LOOSE, which do not load. A
    // true answer means that the name is taken, not that a form can be read from it.
    EXPECT_TRUE(GetFWMan().ItemExists(QStringLiteral("NOFORM"), QStringLiteral("FORMS.DAT")));
    EXPECT_FALSE(GetFWMan().ItemExists(QStringLiteral("noform"), {}));
    TWMan::TItemList list;
    ASSERT_TRUE(GetFWMan().ListAll(list));
    EXPECT_EQ(list.Count(), 0);
    // "(нет)" stands for no table form.
    Poke("FORMS.DAT", "NOFORM", "Form", [](TConfigBase& s, int c) { s.WriteString(c, 3, QStringLiteral("есть")); });
    Poke("FORMS.DAT", "NOFORM", "TableForm", [](TConfigBase& s, int c) { s.WriteString(c, 0, QStringLiteral("(нет)")); });
    // The item still holds the table names set by Fill, so the empty values below show that
    // loading replaces them and does not just skip what it fails to find.
    GetFWMan().LoadItem(item, QStringLiteral("NOFORM"));
    EXPECT_EQ(item.TfAlias, QString());
    EXPECT_EQ(item.TableAlias, QString());
}

// A form's controls run their procedures in every user's program: an ordinary user saves
// none, new or changed, and the store stays as it was.
TEST_P(FormStorage, AnOrdinaryUserSavesNoForm)
{
    TWMan::TItem item;
    Fill(item, QStringLiteral("F"));
    GetFWMan().SaveItem(1, item, {});
    QFile file(dir.File(QStringLiteral("FORMS.DAT")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared, not single properties, so any write at all by a refused save
    // would show.
    const QByteArray before = file.readAll();
    file.close();
    // Holds to the end of the test, so the save that sets up the form has to come before it. Both
    // saves after it are refused, the changed F and the new G alike.
    const UserKindScope ordinary(ukOrdinary);
    item.Caption = QStringLiteral("Изменено");
    TWMan::TItem other;
    Fill(other, QStringLiteral("G"));
    EXPECT_EQ(ErrorOf([&] { GetFWMan().SaveItem(1, item, {}); }), QStringLiteral("Команда доступна только администратору"));
    EXPECT_EQ(ErrorOf([&] { GetFWMan().SaveItem(1, other, {}); }), QStringLiteral("Команда доступна только администратору"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_P(FormStorage, DeletingAndReadingNeverMakeAFile)
{
    TWMan::TItem item;
    Fill(item, QStringLiteral("F"));
    GetFWMan().SaveItem(1, item, {});
    // With a file that does not exist, deleting and asking just answer false, loading raises, and
    // listing reports the file and returns false. The check after them covers all four at once:
    // none may have created NONE.DAT.
    EXPECT_FALSE(GetFWMan().DeleteItem(QStringLiteral("F"), QStringLiteral("NONE.DAT")));
    EXPECT_FALSE(GetFWMan().ItemExists(QStringLiteral("F"), QStringLiteral("NONE.DAT")));
    item.DatFile = QStringLiteral("NONE.DAT");
    EXPECT_ANY_THROW(GetFWMan().LoadItem(item, QStringLiteral("F")));
    TWMan::TItemList list;
    prompts.Answer(mrOk, QStringLiteral("NONE.DAT"));
    EXPECT_FALSE(GetFWMan().ListItems(list, QStringLiteral("NONE.DAT"), true));
    EXPECT_FALSE(Exists(QStringLiteral("NONE.DAT")));

    EXPECT_FALSE(GetFWMan().DeleteItem(QStringLiteral("G"), {}));
    EXPECT_TRUE(GetFWMan().DeleteItem(QStringLiteral("F"), {}));
    EXPECT_FALSE(GetFWMan().ItemExists(QStringLiteral("F"), {}));
    // A file of another kind is passed over with the store's message.
    SetConfigList(QStringLiteral("FORMS.DAT;TMPLS.DAT"), 0, {});
    // Two messages come in this order, first from opening the file and then the summary of the
    // listing. The result is still true, because FORMS.DAT itself was read.
    prompts.Answer(mrOk, QStringLiteral("TMPLS.DAT"));  // the store's own message
    prompts.Answer(mrOk, QStringLiteral("Не прочитаны DAT-файлы: TMPLS.DAT"));
    EXPECT_TRUE(GetFWMan().ListItems(list, {}, false));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(FormStorage, PrintedFormsKeepTemplateVersionFlagAndParameters)
{
    TPWMan::TPWItem item;
    Fill(item, QStringLiteral("SCHET"));
    item.TemplateFile = QStringLiteral("schet.dot");
    item.WordVersion = 9;
    item.NewGoodsSection = true;
    TAnyParam* p = item.Params.Add(QStringLiteral("DATE"));
    p->SetValueText(QStringLiteral("15.06.2001"), vtDate);
    p->SetCaption(QStringLiteral("Дата счета"));
    p = item.Params.Add(QStringLiteral("SUM"));
    p->SetValueText(QStringLiteral("12.5"), vtNumber);
    p->SetCaption(QStringLiteral("Сумма"));
    p->SetAsk(false);
    // Flag 7 adds bit 2, value 4, which writes the parameters, to the controls and attributes of
    // flag 3.
    GetPWMan().SaveItem(7, item, {});
    EXPECT_EQ(item.DatFile, "TMPLS.DAT");

    const std::map<int, int> form = PropTypes("TMPLS.DAT", "SCHET", "Form");
    // The at call throws for a number that is not in the map, so a missing property fails the test
    // instead of being read as type 0.
    EXPECT_EQ(form.at(1), cptStr);
    EXPECT_EQ(form.at(739), cptBool);
    EXPECT_EQ(PropTypes("TMPLS.DAT", "SCHET", "Other"), (std::map<int, int>{{0, cptByte}}));
    // Each parameter takes four consecutive numbers, starting at four times its index: type, name,
    // value text and caption. Two parameters fill 0 to 7.
    EXPECT_EQ(PropTypes("TMPLS.DAT", "SCHET", "Params"),
              (std::map<int, int>{{0, cptByte}, {1, cptStr}, {2, cptStr}, {3, cptStr},
                                  {4, cptByte}, {5, cptStr}, {6, cptStr}, {7, cptStr}}));

    TPWMan::TPWItem loaded;
    GetPWMan().LoadItem(loaded, QStringLiteral("SCHET"));
    EXPECT_EQ(loaded.TemplateFile, "schet.dot");
    EXPECT_EQ(loaded.WordVersion, 9);
    EXPECT_TRUE(loaded.NewGoodsSection);
    ASSERT_EQ(loaded.Params.Count(), 2);
    EXPECT_EQ(loaded.Params.Item(0)->GetName(), "DATE");
    EXPECT_EQ(loaded.Params.Item(0)->GetType(), vtDate);
    EXPECT_EQ(loaded.Params.Item(0)->GetValueText(), "15.06.2001");
    EXPECT_EQ(loaded.Params.Item(0)->GetCaption(), "Дата счета");
    EXPECT_EQ(loaded.Params.Item(1)->GetValue().AsDouble(), 12.5);
    EXPECT_TRUE(loaded.Params.Item(1)->GetAsk());  // the ask flag is not stored

    // Flag 4 off: the stored parameters stay; on: they are rewritten.
    loaded.Params.Clear();
    loaded.WordVersion = -1;
    GetPWMan().SaveItem(1, loaded, {});
    // The stored type follows the value: 9 was kept as a byte, -1 needs the wider type. The
    // version is also written without flag 4, which governs the parameters alone.
    EXPECT_EQ(PropTypes("TMPLS.DAT", "SCHET", "Other"), (std::map<int, int>{{0, cptDWord}}));
    TPWMan::TPWItem again;
    GetPWMan().LoadItem(again, QStringLiteral("SCHET"));
    EXPECT_EQ(again.Params.Count(), 2);
    EXPECT_EQ(again.WordVersion, -1);
    GetPWMan().SaveItem(5, loaded, {});
    // The item holds two parameters from the load before, so a count of 0 also shows that loading
    // empties the list first.
    GetPWMan().LoadItem(again, QStringLiteral("SCHET"));
    EXPECT_EQ(again.Params.Count(), 0);
}

TEST_P(FormStorage, ParameterValuesRoundTripAndABadOneLosesOnlyItself)
{
    TPWMan::TPWItem item;
    Fill(item, QStringLiteral("AKT"));
    TAnyParam* p = item.Params.Add(QStringLiteral("D1"));
    p->SetValueText(QStringLiteral("05.03.2024"), vtDate);
    p = item.Params.Add(QStringLiteral("D0"));
    p->SetType(vtDate);  // the null date
    EXPECT_EQ(p->GetValueText(), QString());
    GetPWMan().SaveItem(7, item, {});
    QStringList stored;
    {
        // The inner block ends the life of this store before Poke opens the same file again.
        TConfigBase store;
        ASSERT_TRUE(store.Open(QStringLiteral("TMPLS.DAT"), false, QString()));
        const int c = store.OpenCollection(store.OpenPart(-1, QStringLiteral("AKT"), false), QStringLiteral("Params"), false);
        // Value texts sit at 4 * i + 2, so 2 belongs to D1 and 6 to D0. The null date must be
        // stored as an empty string.
        for (int n : {2, 6}) {
            QString text;
            EXPECT_TRUE(store.ReadString(c, n, text));
            stored << text;
        }
    }
    EXPECT_EQ(stored, QStringList({"05.03.2024", ""}));

    // Older stores hold the null date's display text; a date that does not parse loses its
    // own parameter, with one warning, and the rest of the form loads.
    const QString nullText = TMValue().ChangeType(vtDate).AsText();
    Poke("TMPLS.DAT", "AKT", "Params", [&](TConfigBase& s, int c) {
        auto put = [&](int i, int type, const char* name, const QString& value) {
            s.WriteInteger(c, 4 * i, type);
            s.WriteString(c, 4 * i + 1, QString::fromUtf8(name));
            s.WriteString(c, 4 * i + 2, value);
            s.WriteString(c, 4 * i + 3, QStringLiteral("описание"));
        };
        // Index 0 is not touched and keeps the saved D1. Index 1 overwrites the empty D0 with the
        // display text, and 2 and 3 are new, with the bad date placed before a good parameter to
        // show that reading goes on past it.
        put(1, vtDate, "D0", nullText);
        put(2, vtDate, "BAD", QStringLiteral("35.13.x"));
        put(3, vtString, "AFTER", QStringLiteral("дальше"));
    });
    // Part of the message is enough to match here; the full text is compared at the end through
    // Texts.
    prompts.Answer(mrOk, QStringLiteral("Параметр BAD"));
    TPWMan::TPWItem loaded;
    GetPWMan().LoadItem(loaded, QStringLiteral("AKT"));
    ASSERT_EQ(loaded.Params.Count(), 3);
    EXPECT_EQ(loaded.Params.Item(0)->GetValueText(), "05.03.2024");
    EXPECT_EQ(loaded.Params.Item(1)->GetType(), vtDate);
    EXPECT_TRUE(TMDate(loaded.Params.Item(1)->GetValue()).IsNull());
    EXPECT_EQ(loaded.Params.Item(2)->GetName(), "AFTER");
    EXPECT_EQ(loaded.Params.Item(2)->GetValueText(), "дальше");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts(),
              QStringList({"Параметр BAD печатной формы AKT не прочитан: Неверный формат даты: 35.13.x"}));
}

TEST_P(FormStorage, PrintedFormsReadWhatTheWizardsLeft)
{
    // No template: the Word version reads -1 whatever Other holds.
    Poke("TMPLS.DAT", "P", "Form", [](TConfigBase& s, int c) { s.WriteString(c, 3, QStringLiteral("форма")); });
    // The form has no template yet, so this 11 must be ignored at first. It stays in the store and
    // is read once a template name is added below.
    Poke("TMPLS.DAT", "P", "Other", [](TConfigBase& s, int c) { s.WriteInteger(c, 0, 11); });
    // Parameters 0 and 2 complete, 1 with a blank name, 3 with a gap before it.
    Poke("TMPLS.DAT", "P", "Params", [](TConfigBase& s, int c) {
        auto put = [&](int i, int type, const char* name, const char* value, const char* caption) {
            s.WriteInteger(c, 4 * i, type);
            s.WriteString(c, 4 * i + 1, QString::fromUtf8(name));
            s.WriteString(c, 4 * i + 2, QString::fromUtf8(value));
            s.WriteString(c, 4 * i + 3, QString::fromUtf8(caption));
        };
        put(0, vtString, "A", "альфа", "Первый");
        put(1, vtString, " ", "x", "пропущен");
        put(2, 0x10000 + vtInteger, "B", "42", "Второй");
        put(4, vtString, "C", "c", "за пропуском");
        // Number 13 is 4 * 3 + 1, the name of parameter 3, while its type at 12 is missing.
        // Reading stops there, so C at index 4 is not reached. The blank name at index 1 is
        // different: it is skipped and reading goes on, which leaves A and B.
        s.WriteString(c, 13, QStringLiteral("D"));  // parameter 3 has only a name
    });
    TPWMan::TPWItem item;
    GetPWMan().LoadItem(item, QStringLiteral("P"));
    EXPECT_EQ(item.WordVersion, -1);
    ASSERT_EQ(item.Params.Count(), 2);
    EXPECT_EQ(item.Params.Item(0)->GetValueText(), "альфа");
    EXPECT_EQ(item.Params.Item(1)->GetName(), "B");
    EXPECT_EQ(item.Params.Item(1)->GetType(), vtInteger);  // the low 16 bits of the type
    EXPECT_EQ(item.Params.Item(1)->GetValue().AsInteger(), 42);
    // With a template the version is read, -1 when missing.
    Poke("TMPLS.DAT", "P", "Form", [](TConfigBase& s, int c) { s.WriteString(c, 1, QStringLiteral("t.dot")); });
    GetPWMan().LoadItem(item, QStringLiteral("P"));
    EXPECT_EQ(item.WordVersion, 11);
}

TEST_P(FormStorage, AssigningItemsCopiesTheFormNotItsBookkeeping)
{
    TPWMan::TPWItem source;
    Fill(source, QStringLiteral("S"));
    // Author and DatFile are set so that their being empty in the copy proves they were left out
    // and not just empty in the source.
    source.Author = QStringLiteral("ivanov");
    source.DatFile = QStringLiteral("X.DAT");
    source.TemplateFile = QStringLiteral("a.dot");
    source.Params.Add(QStringLiteral("N"))->SetValueText(QStringLiteral("7"), vtInteger);
    TPWMan::TPWItem copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Alias, "S");
    EXPECT_EQ(copy.Controls.Bytes(), SampleControls());
    EXPECT_TRUE(copy.Author.isEmpty());
    EXPECT_TRUE(copy.DatFile.isEmpty());
    EXPECT_EQ(copy.TemplateFile, "a.dot");
    ASSERT_EQ(copy.Params.Count(), 1);
    EXPECT_EQ(copy.Params.Item(0)->GetValue().AsInteger(), 7);
    // The copy owns its own stream and parameters.
    source.Controls.SetBytes(QByteArray("x"));
    source.Params.Clear();
    EXPECT_EQ(copy.Controls.Bytes(), SampleControls());
    EXPECT_EQ(copy.Params.Count(), 1);
    // From a plain item: the base part is copied, then the error.
    TWMan::TItem plain;
    Fill(plain, QStringLiteral("PLAIN"));
    plain.Controls.Clear();
    // The assignment is not all or nothing: when it raises, the copy already has the alias and the
    // empty controls of PLAIN next to its old template. A caller that catches the error must not
    // go on using the item as if unchanged.
    EXPECT_EQ(ErrorOf([&] { copy.Assign(plain); }), QStringLiteral("Ошибка: TPWItem присваивается не TPWItem"));
    EXPECT_EQ(copy.Alias, "PLAIN");
    EXPECT_EQ(copy.Controls.Size(), 0);
    EXPECT_EQ(copy.TemplateFile, "a.dot");
}

// Runs each test of the suite once per driver. The test bodies do not read the parameter, so
// whatever they expect has to hold for both databases.
INSTANTIATE_TEST_SUITE_P(Drivers, FormStorage, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
