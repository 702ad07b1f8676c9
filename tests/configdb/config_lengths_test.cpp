// The text-field lengths: the mask a field alias must match, the keys of the administrator's
// own lengths and the rules of the four built-in ones, and the check of the dictionary, whose
// corrections reach the stored descriptions and whose protocol names every wrong table.

#include "configdb/config_db_fixture.h"
#include "configdb/config_lengths.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

// One field for Describe, written as a braced list of name, TblKind value and length, so the
// member order matters.
struct TField3 {
    const char* name;
    int kind, length;
};

// The cases fix the wildcards by example. A question mark stands for exactly one character, so
// WORK#? takes six characters and refuses WORK1 and WORK012. A hash requires digits from there to
// the end, which is why WORK1A fails on its last letter and K# takes K123. An asterisk accepts any
// tail, even none. A mask without wildcards ignores case, while the letters before a wildcard do
// not.
TEST(LengthMask, MatchesByLettersBeforeTheWildcardsWithLengthAndDigits)
{
    const struct {
        const char* mask;
        const char* alias;
        bool matches;
    } cases[] = {
        {"WORK#?", "WORK01", true},   {"WORK#?", "WORK1A", false}, {"WORK#?", "WORK1", false},
        {"WORK#?", "WORK012", false}, {"WORK#?", "work01", false}, {"FAM*", "FAM", true},
        {"FAM*", "FAMILY", true},     {"FAM*", "FA", false},       {"A??", "ABC", true},
        {"A??", "ABCD", false},       {"TAB_N", "tab_n", true},    {"TAB_N", "TAB_NN", false},
        {"K#", "K123", true},         {"K#", "K12X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LengthMaskMatches(QLatin1String(c.mask), QLatin1String(c.alias)), c.matches) << c.mask << " " << c.alias;
}

TEST(LengthKeys, ParseMakeAndTheRulesOfTheBuiltInLengths)
{
    QString mask, table;
    // False alone does not mean an unknown key: a built-in length also returns false but fills in
    // its mask. Only an empty mask, as for cfg_autor below, says that the key is no length at all.
    EXPECT_FALSE(ParseLengthKey(QStringLiteral("KFG_UCHLEN"), mask, table));
    EXPECT_EQ(mask, QStringLiteral("WORK#?"));
    EXPECT_TRUE(ParseLengthKey(QStringLiteral("L_KADRY.FAM*"), mask, table));
    EXPECT_EQ(table + u'|' + mask, QStringLiteral("KADRY|FAM*"));
    EXPECT_TRUE(ParseLengthKey(QStringLiteral("L_FAM*"), mask, table));
    EXPECT_EQ(table + u'|' + mask, QStringLiteral("|FAM*"));
    // Both strings still hold the previous key's parts, so this also checks that the parser clears
    // the mask.
    EXPECT_FALSE(ParseLengthKey(QStringLiteral("cfg_autor"), mask, table));
    EXPECT_TRUE(mask.isEmpty());
    // The reverse of parsing: both parts are trimmed and put in upper case, and a blank table
    // leaves out the dot as well.
    EXPECT_EQ(LengthKeyText(QStringLiteral(" fam* "), QStringLiteral(" kadry ")), QStringLiteral("L_KADRY.FAM*"));
    EXPECT_EQ(LengthKeyText(QStringLiteral("fam*"), QStringLiteral("  ")), QStringLiteral("L_FAM*"));

    // Positions 0 to 3 are the built-in lengths, each tested next to its limits: at least 15 for
    // the first, 4 to 10 for the second, at least 6 for the fourth. Any later position is one of
    // the administrator's own lengths and needs only to be above zero.
    const struct {
        int position, length;
        bool allowed;
    } rules[] = {{0, 14, false}, {0, 15, true}, {0, 40, true}, {1, 3, false}, {1, 4, true},  {1, 10, true},
                 {1, 11, false}, {2, 1, false}, {2, 2, true},  {2, 5, false}, {3, 5, false}, {3, 6, true},
                 {4, 0, false},  {4, 1, true},  {9, -1, false}};
    // An empty refusal means the length is allowed; otherwise the text is the message itself.
    for (const auto& r : rules)
        EXPECT_EQ(LengthRefusal(r.position, r.length).isEmpty(), r.allowed) << r.position << " " << r.length;
    EXPECT_EQ(LengthRefusal(1, 11), QStringLiteral("Длина табельного номера должна\nбыть в пределах от 4 до 10 цифр"));
    ASSERT_EQ(LengthBuiltInEntries().size(), kLengthBuiltIns);
    // An entry is the key, an equals sign, the caption, a tab and the length.
    EXPECT_EQ(LengthBuiltInEntries()[3], QStringLiteral("kfg_uchlen=Длина учетного символа в табеле\t6"));
}

class LengthCheckTest : public ConfigDBTest {
protected:
    // Saves a description through the table manager, so the check meets it as a stored one. The
    // subtype is passed on for numeric fields only.
    void Describe(const QString& alias, const QString& caption,
                  std::initializer_list<TField3> fields, int subtype = 0)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = alias;
        info.Caption = caption;
        info.Database = QStringLiteral("TRAMIN");
        for (const TField3& f : fields)
            AddField(info, QLatin1String(f.name), f.kind, f.length, 0, {}, f.kind == TblKind::Number ? subtype : 0);
        GetTblMan()->SaveTblInfo(info, false);
    }
    // Reads the description afresh through the manager, so a correction made only to an object in
    // memory would not count. The field must exist in the table.
    int StoredLength(const QString& alias, const char* field)
    {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(alias, info);
        return info.FindField(QLatin1String(field))->Length;
    }
    // An empty table name applies the rule to all tables. The general TAB_N rule stands before the
    // one for TABEL on purpose: the table's own length has to win whatever the order of the list.
    const std::vector<TLengthRule> rules = {
        {QString(), QStringLiteral("WORK#?"), 6},
        {QString(), QStringLiteral("TAB_N"), 5},
        {QStringLiteral("TABEL"), QStringLiteral("TAB_N"), 8},
    };
};

TEST_P(LengthCheckTest, CorrectsOpensOrLeavesEachWrongTableAndTellsAllInTheProtocol)
{
    namespace K = TblKind;
    // Three WORK fields are too short, one more than a prompt shows. WORK1A does not fit the mask
    // and TAB_N is already right, so neither may be reported.
    Describe(QStringLiteral("GRAF"), QStringLiteral("Графики"),
             {{"WORK01", K::Character, 4}, {"WORK02", K::Character, 4}, {"WORK03", K::Character, 4},
              {"WORK1A", K::Character, 4}, {"TAB_N", K::Character, 5}});
    // WORK01 has a wrong length here too, but it is numeric, and only text fields are checked.
    Describe(QStringLiteral("NUMS"), QStringLiteral("Числа"), {{"WORK01", K::Number, 4}, {"TAB_N", K::Character, 5}});
    Describe(QStringLiteral("TABEL"), QStringLiteral("Табель"), {{"TAB_N", K::Character, 5}});
    Describe(QStringLiteral("KADRY"), QStringLiteral("Кадры"), {{"TAB_N", K::Character, 7}});
    services.user = QStringLiteral("buh");

    std::vector<QString> prompts;
    // 0 corrects the table, 1 opens it for editing, 2 leaves it, and a negative answer cancels the
    // check. The answers are taken from the front, so they must match the order of the prompts.
    QList<int> answers = {0, 1, 2};  // GRAF, TABEL, KADRY in the dictionary's order
    std::vector<QString> edited;
    std::vector<int> progress;
    TLengthCheckActions actions;
    actions.Choose = [&](const QString& prompt) {
        prompts.push_back(prompt);
        return answers.takeFirst();
    };
    // Only notes which table was opened and changes nothing, so TABEL keeps its length of 5 and
    // turns up again in the second check.
    actions.Edit = [&](TTblItem& item) { edited.push_back(item.Alias()); };
    actions.Progress = [&](int percent) {
        progress.push_back(percent);
        return true;
    };
    const TLengthCheckResult result = CheckTableLengths(*GetTblMan(), rules, actions);

    // NUMS is counted although nothing was wrong with it and nobody was asked about it.
    EXPECT_EQ(result.Checked, 4);
    EXPECT_FALSE(result.Stopped);
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
    // At most two lines for the fields a mask with wildcards found.
    ASSERT_EQ(prompts.size(), 3u);
    // WORK03 is missing from the prompt, yet it is corrected and listed in the protocol like the
    // other two.
    EXPECT_EQ(prompts[0], QStringLiteral("GRAF (Графики)\nНеверная длина поля с псевдонимом WORK01: 4"
                                         "\nНеверная длина поля с псевдонимом WORK02: 4"));
    // The table's own length comes first: TAB_N of TABEL is 8, not 5.
    EXPECT_EQ(prompts[1], QStringLiteral("TABEL (Табель)\nНеверная длина поля с псевдонимом TAB_N: 5"));
    EXPECT_EQ(prompts[2], QStringLiteral("KADRY (Кадры)\nНеверная длина поля с псевдонимом TAB_N: 7"));
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], QStringLiteral("TABEL"));

    // Only the corrected description changed in the store, stamped by its corrector.
    EXPECT_EQ(StoredLength(QStringLiteral("GRAF"), "WORK03"), 6);
    EXPECT_EQ(StoredLength(QStringLiteral("GRAF"), "WORK1A"), 4);
    EXPECT_EQ(StoredLength(QStringLiteral("NUMS"), "WORK01"), 4);
    EXPECT_EQ(StoredLength(QStringLiteral("KADRY"), "TAB_N"), 7);
    EXPECT_EQ(StoredLength(QStringLiteral("TABEL"), "TAB_N"), 5);
    TTblInfo graf;
    GetTblMan()->ReadTblInfo(QStringLiteral("GRAF"), graf);
    EXPECT_FALSE(graf.ChangedBy.trimmed().isEmpty());

    EXPECT_EQ(LengthCheckProtocol(result).join(u'\n'),
              (QStringList{QStringLiteral("Проверено описаний таблиц: 4"),
                           QStringLiteral("GRAF (Графики): исправлено"),
                           QStringLiteral("    WORK01: длина 4, нужна 6"),
                           QStringLiteral("    WORK02: длина 4, нужна 6"),
                           QStringLiteral("    WORK03: длина 4, нужна 6"),
                           QStringLiteral("TABEL (Табель): открыто для правки"),
                           QStringLiteral("    TAB_N: длина 5, нужна 8"),
                           QStringLiteral("KADRY (Кадры): оставлено"),
                           QStringLiteral("    TAB_N: длина 7, нужна 5")}
                   .join(u'\n')));

    // A second check finds only what was not corrected; cancelling ends it there.
    answers = {-1};
    prompts.clear();
    const TLengthCheckResult again = CheckTableLengths(*GetTblMan(), rules, actions);
    EXPECT_TRUE(again.Stopped);
    // GRAF, NUMS and TABEL: the table at which the user cancels still counts, and KADRY is never
    // reached.
    EXPECT_EQ(again.Checked, 3);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("TABEL")));
    EXPECT_EQ(LengthCheckProtocol(again).mid(1, 2).join(u'\n'),
              QStringLiteral("Проверка прервана пользователем\nTABEL (Табель): не проверено: проверка прервана"));
}

TEST_P(LengthCheckTest, StopFromTheWaitBoxAndARightDictionary)
{
    Describe(QStringLiteral("GRAF"), QStringLiteral("Графики"), {{"WORK01", TblKind::Character, 6}});
    Describe(QStringLiteral("KADRY"), QStringLiteral("Кадры"), {{"TAB_N", TblKind::Character, 5}});
    // Only Choose is set, so the check has to manage without the other actions.
    TLengthCheckActions actions;
    int asked = 0;
    // Counts the question and answers 2, which leaves the table as it is.
    actions.Choose = [&](const QString&) { return ++asked, 2; };
    const TLengthCheckResult right = CheckTableLengths(*GetTblMan(), rules, actions);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(LengthCheckProtocol(right).join(u'\n'),
              QStringLiteral("Проверено описаний таблиц: 2\nНеверных длин текстовых полей не найдено"));

    // A listed description the store no longer reads is told and the check goes on.
    TTblItem* ghost = GetTblMan()->GetItems().Append(std::make_unique<TTblItem>());
    // The item is added to the list in memory and never saved, so reading its description from the
    // store fails.
    ghost->Info.Alias = QStringLiteral("GHOST");
    ghost->Info.Caption = QStringLiteral("Призрак");
    // Described after the ghost, so the check reaches it only by going on past the failure.
    Describe(QStringLiteral("LAST"), QStringLiteral("Последняя"), {{"TAB_N", TblKind::Character, 4}});
    QStringList told;
    actions.Unreadable = [&](const QString& alias, const QString&) { told << alias; };
    const TLengthCheckResult unread = CheckTableLengths(*GetTblMan(), rules, actions);
    EXPECT_EQ(told, QStringList{QStringLiteral("GHOST")});
    // The single question is about LAST; an unreadable description is reported without asking,
    // though it is included in the four checked.
    EXPECT_EQ(asked, 1);
    const QStringList lines = LengthCheckProtocol(unread);
    EXPECT_EQ(lines.value(0), QStringLiteral("Проверено описаний таблиц: 4"));
    EXPECT_EQ(lines.value(1), QStringLiteral("GHOST (Призрак): не прочитано"));
    EXPECT_TRUE(lines.value(2).contains(QStringLiteral("GHOST"))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.value(3), QStringLiteral("LAST (Последняя): оставлено"));
    // With four tables the percentages are 25, 50, 75 and 100, so the refusal comes at the last
    // one.
    actions.Progress = [](int percent) { return percent < 100; };
    const TLengthCheckResult stopped = CheckTableLengths(*GetTblMan(), rules, actions);
    // Stopped when the last of the four comes up.
    EXPECT_TRUE(stopped.Stopped);
    // A stop from the progress action comes before the table is looked at, so the fourth is not
    // counted, unlike a table cancelled at its prompt.
    EXPECT_EQ(stopped.Checked, 3);
}

INSTANTIATE_TEST_SUITE_P(Drivers, LengthCheckTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
