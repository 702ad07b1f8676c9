/*
 * Builds the tick lists for a group's place and turns the ticks back into the stored text. Both
 * loaders split the place value at ";" and mark the choices it names, and JoinTickedChoices writes
 * the keys of the marked ones in list order. Subordinate tables come from the settings matched
 * against the table dictionary, component groups from a query.
 */
#include "fixedassets/oc_sub_tables.h"

#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_settings.h"

#include "common/text_utils.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

// Pieces keep their surrounding blanks, so callers trim them before comparing.
QStringList Pieces(const QString& text)
{
    QStringList pieces;
    SplitText(text, pieces, QStringLiteral(";"));
    return pieces;
}

// The place's pieces, none when its first piece is blank.
QStringList PlacePieces(const QString& placeValue)
{
    // The first piece decides: "A;;B" keeps its blank middle piece, while ";A" counts as nothing
    // ticked.
    QStringList pieces = Pieces(placeValue);
    if (pieces.isEmpty() || pieces.first().trimmed().isEmpty()) return {};
    return pieces;
}

}  // namespace

std::vector<TOCSubChoice> LoadSubTableChoices(const QString& placeValue)
{
    std::vector<TOCSubChoice> out;
    const QStringList setting = Pieces(CfgOCValue(QStringLiteral("cfg_OCsubtable")));
    if (setting.isEmpty() || setting.first().trimmed().isEmpty()) return out;
    TStringList tables;
    GetTblMan()->FillList(&tables, false);
    const QStringList ticked = PlacePieces(placeValue);
    // The outer loop runs over the setting, so choices follow its order and not the dictionary's;
    // an alias listed twice gives two choices.
    for (const QString& piece : setting) {
        const QString alias = piece.trimmed();
        if (alias.isEmpty()) continue;
        for (int i = 0; i < tables.Count(); ++i) {
            if (tables.Strings(i).compare(alias, Qt::CaseInsensitive) != 0) continue;
            TTblInfo info;
            GetTblMan()->ReadTblInfo(tables.Strings(i), info, TTblInfo::kHeaderOnly);
            TOCSubChoice c;
            // The key takes the dictionary's spelling, whatever letter case the setting uses.
            c.Key = tables.Strings(i);
            c.Text = c.Key + QStringLiteral(" [") + info.Caption + u']';
            for (const QString& t : ticked) c.Checked = c.Checked || t.trimmed().compare(c.Key, Qt::CaseInsensitive) == 0;
            out.push_back(c);
            break;
        }
    }
    return out;
}

std::vector<TOCSubChoice> LoadComponentGroupChoices(const QString& placeValue)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_GRPCOMPS"), info);
    const int kind = info.EffectiveServerKind();
    auto column = [&info, kind](const char* alias) { return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), kind); };
    TQuery q;
    q.DatabaseName = info.Database;
    // The three-argument form of arg replaces in one pass, so a percent sign within a name is not
    // taken for a placeholder.
    q.SQL << QStringLiteral("SELECT %1, %2 FROM %3").arg(column("COD"), column("GR_NAME"), SqlIdentifier(info.PhysicalName.trimmed(), kind, true))
          << QStringLiteral("WHERE %1 = 0").arg(column("SUBCOD"));
    q.Open();
    // The place's codes as numbers: a piece that is not one ticks nothing.
    std::vector<int> codes;
    for (const QString& p : PlacePieces(placeValue)) {
        bool ok = false;
        const int code = p.trimmed().toInt(&ok);
        // " 12 " ticks code 12, and "012" does too, since numbers are compared and not texts.
        if (ok) codes.push_back(code);
    }
    std::vector<TOCSubChoice> out;
    for (; !q.Eof(); q.Next()) {
        TOCSubChoice c;
        const int code = q.Fields()[0].AsInteger();
        c.Key = QString::number(code);
        c.Text = q.Fields()[1].AsString();
        for (int k : codes) c.Checked = c.Checked || k == code;
        out.push_back(c);
    }
    q.Close();
    if (out.empty()) throw Exception(QString::fromUtf16(OCRegisterText::NoComponentGroups));
    return out;
}

QString JoinTickedChoices(const std::vector<TOCSubChoice>& choices)
{
    QStringList keys;
    for (const TOCSubChoice& c : choices)
        if (c.Checked) keys << c.Key;
    // With nothing ticked the result is empty, which PlacePieces reads back as no ticks.
    return keys.join(u';');
}
