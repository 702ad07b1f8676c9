/*
 * Composes the SQL for one document's journal lines and runs it over a single shared query. The
 * text methods join column names taken from the model with named placeholders, and the run methods
 * collect values under those same names before Bind matches the two. A journal line has slots, and
 * the model says which one is the document's own, the second and the third. Writes go through
 * RunOnce or RunLooped, except InsertAlone, which prepares its statement itself. Because the query
 * is shared, the lines OpenSearch finds must be read before the next write replaces the statement.
 * RunOplataInclusion sets the transaction around the whole sequence.
 */
#include "modules/settlements/oplata_writer.h"

#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/sql_dialect.h"
#include "tables/xtransaction.h"

#include <QRegularExpression>

namespace {

// Text made only of spaces counts as blank, here and in every choice of columns below.
bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

QVariant DateValue(const TMDate& d)
{
    // The null keeps its date type, so the parameter is still bound as a date.
    if (d.IsNull()) return QVariant(QMetaType(QMetaType::QDate));
    return QVariant(ToQDate(d.DateTime()));
}

// A blank text is no value: the journal holds Null for it on every server.
QVariant TextValue(const QString& s)
{
    // Only the test trims: " A1 " is bound with its spaces, while "  " becomes Null.
    if (Blank(s)) return QVariant(QMetaType(QMetaType::QString));
    return QVariant(s);
}

// Amounts are rounded here, after any subtraction the caller made, and only then turned into a
// double.
QVariant MoneyValue(Currency c) { return QVariant(OplMoney::Round2(c).ToDouble()); }

}  // namespace

// The model is held by reference and must outlive the writer. The database and server kind are
// read once, so a later change of TblInfo in the model does not reach the connection or the
// quoting of names.
TOplataWriter::TOplataWriter(TOplDoks& model) : m_(model)
{
    query_.DatabaseName = m_.TblInfo.Database;
    kind_ = m_.TblInfo.EffectiveServerKind();
}

TOplataWriter::~TOplataWriter() { EndLoop(); }

QString TOplataWriter::Q(const QString& name) const { return SqlIdentifier(name, kind_); }

QString TOplataWriter::Table() const { return SqlIdentifier(m_.TblInfo.PhysicalName, kind_, true); }

// The order is a contract with kDocValues, kSecondParams and kThirdParams: identifier, type,
// number, date, sum, rate, currency sum. INSERT pairs columns and values by position, so a change
// here must be made in all three.
QString TOplataWriter::SlotColumns(int s) const
{
    return Q(m_.NameIdX[s]) + u',' + Q(m_.NameTip[s]) + u',' + Q(m_.NameNom[s]) + u',' + Q(m_.NameData[s]) + u',' +
           Q(m_.NameSum[s]) + u',' + Q(m_.NameKurs[s]) + u',' + Q(m_.NameSumV[s]);
}

// Ends with a comma, so slot columns must follow. The matching values are ":cd1" plus kHeadValues,
// which brings its own commas at both ends.
QString TOplataWriter::HeadColumns() const
{
    return Q(m_.NameCod1) + u',' + Q(m_.NameControl) + u',' + Q(m_.NameNDogM) + u',' + Q(m_.NameNEt) + u',' +
           Q(m_.NameTabN) + u',' + Q(m_.NameKod) + u',';
}

QString TOplataWriter::OwnColumns() const { return HeadColumns() + SlotColumns(m_.OwnSlot); }

// The closing date column takes part only when the document sits in the osD slot and has a date.
// The text methods ask this one test, so column and placeholder appear together.
bool TOplataWriter::OwnDOk() const { return m_.OwnSlot == osD && m_.MainDok && !m_.MainDok->DOk.IsNull(); }

// The inserted line then repeats the document in its third slot.
bool TOplataWriter::InsertThird() const { return m_.Kind == 4 && m_.LinkedKind != 3; }

// Cannot hold together with InsertThird: that one needs Kind 4, this one Kind 1 or 2. An INSERT
// that joins both column lists therefore never names the third slot twice.
bool TOplataWriter::LinkedThird() const { return m_.LinkedKind == 4 && (m_.Kind == 1 || m_.Kind == 2); }

namespace {
// Placeholder names may recur within one statement; each occurrence gets the same value, which is
// how one document fills two slots.
const QString kDocValues = QStringLiteral(":IdDok,:TipDok,:NomDok,:DataD,:RubSum,:ValKurs,:ValSum");
const QString kHeadValues = QStringLiteral(",:ctrl,:dog,:etp,:tab,:KodVal,");
const QString kSecondParams = QStringLiteral(":idOsn,:typOsn,:nomOsn,:datOsn,:RubSum,:KursOsn,:ValSum");
const QString kThirdParams = QStringLiteral(":idTri,:typTri,:nomTri,:datTri,:RubTri,:KursTri,:ValTri");
// Built from the two constants above when the program starts, so it must stay below them in this
// file.
const QString kOwnValues = QStringLiteral(":cd1") + kHeadValues + kDocValues;
}  // namespace

QString TOplataWriter::InsertColumns() const
{
    // InsertValues must test the same conditions in the same order, or values would land in the
    // wrong columns.
    QString s = OwnColumns();
    if (OwnDOk()) s += u',' + Q(m_.NameDOk);
    if (InsertThird()) s += u',' + SlotColumns(m_.ThirdSlot);
    return s;
}

QString TOplataWriter::InsertValues() const
{
    QString s = kOwnValues;
    if (OwnDOk()) s += QStringLiteral(",:DataOk");
    // The same placeholders again: the third slot receives the document's own values.
    if (InsertThird()) s += u',' + kDocValues;
    return s;
}

QString TOplataWriter::AccompanyingColumns() const
{
    // Goes in step with AccompanyingParams, which repeats the accompanying document's placeholders
    // for the third slot.
    QString s = SlotColumns(m_.SecondSlot);
    if (LinkedThird()) s += u',' + SlotColumns(m_.ThirdSlot);
    return s;
}

QString TOplataWriter::AccompanyingParams() const
{
    QString s = kSecondParams;
    if (LinkedThird()) s += u',' + kSecondParams;
    return s;
}

// A zero or negative rate, or one without a currency code, is not written by the updates, so the
// rate already in the line stays.
bool TOplataWriter::WithRate() const { return m_.MainDok && !Blank(m_.MainDok->ValCod) && m_.MainDok->Kurs.Scaled > 0; }

QString TOplataWriter::OwnRequisites(bool partner, bool contract) const
{
    // Makes a SET list with no leading comma and no amounts; callers append Sums where they need
    // them. MainDok must be set. For a document that is not an advance report both flags have no
    // effect: the partner is always written, and contract and stage only when filled, so an empty
    // requisite does not wipe what the line holds.
    const TOplDok& d = *m_.MainDok;
    const int x = m_.OwnSlot;
    const bool avans = m_.AvansReport;
    QString s = (!avans || partner ? Q(m_.NameCod1) + QStringLiteral("=:cd1,") : QString()) + Q(m_.NameIdX[x]) +
                QStringLiteral("=:IdDok,") + Q(m_.NameTip[x]) + QStringLiteral("=:TipDok,") + Q(m_.NameNom[x]) +
                QStringLiteral("=:NomDok,") + Q(m_.NameData[x]) + QStringLiteral("=:DataD");
    if (!avans && !Blank(d.NDogM)) s += u',' + Q(m_.NameNDogM) + QStringLiteral("=:dog");
    if (!avans && d.NEt != 0) s += u',' + Q(m_.NameNEt) + QStringLiteral("=:etp");
    if (!Blank(d.TabN)) s += u',' + Q(m_.NameTabN) + QStringLiteral("=:tab");
    if (!Blank(d.ValCod)) {
        s += u',' + Q(m_.NameKod) + QStringLiteral("=:KodVal");
        if (WithRate()) s += u',' + Q(m_.NameKurs[x]) + QStringLiteral("=:ValKurs");
    }
    if (OwnDOk()) s += u',' + Q(m_.NameDOk) + QStringLiteral("=:DataOk");
    // Unlike the tests above, this writes contract and stage even when blank or zero. Their values
    // come from SetLineBinds, not from the document.
    if (avans && contract) s += u',' + Q(m_.NameNDogM) + QStringLiteral("=:dog,") + Q(m_.NameNEt) + QStringLiteral("=:etp");
    return s;
}

QString TOplataWriter::ThirdRequisites() const
{
    // Uses the placeholders of OwnRequisites, so the third slot comes to point at the same
    // document as the own slot.
    const int z = m_.ThirdSlot;
    QString s = Q(m_.NameIdX[z]) + QStringLiteral("=:IdDok,") + Q(m_.NameTip[z]) + QStringLiteral("=:TipDok,") +
                Q(m_.NameNom[z]) + QStringLiteral("=:NomDok,") + Q(m_.NameData[z]) + QStringLiteral("=:DataD");
    if (WithRate()) s += u',' + Q(m_.NameKurs[z]) + QStringLiteral("=:ValKurs");
    return s;
}

QString TOplataWriter::Sums(int slot) const
{
    // Starts with a comma, as it always continues a SET list. Every slot it is called for gets the
    // same two amounts, :RubSum and :ValSum.
    return u',' + Q(m_.NameSum[slot]) + QStringLiteral("=:RubSum,") + Q(m_.NameSumV[slot]) + QStringLiteral("=:ValSum");
}

QString TOplataWriter::Clearing(int s, bool withDOk) const
{
    QStringList parts;
    // NameNomp must stay last in this list, because removeLast below drops it for an advance
    // report.
    for (const QString* n : {&m_.NameIdX[s], &m_.NameTip[s], &m_.NameNom[s], &m_.NameData[s], &m_.NameSum[s],
                             &m_.NameSumV[s], &m_.NameKurs[s], &m_.NameNomp[s]})
        parts << Q(*n) + QStringLiteral("=Null");
    // An advance report's lines keep their posting marks.
    if (m_.AvansReport) parts.removeLast();
    if (withDOk) parts << Q(m_.NameDOk) + QStringLiteral("=Null");
    return parts.join(u',');
}

QString TOplataWriter::SecondSetting() const
{
    // Assigns all four head requisites without conditions, so a blank one replaces the line's
    // value with Null, in contrast to OwnRequisites.
    const int y = m_.SecondSlot;
    return Q(m_.NameNDogM) + QStringLiteral("=:dog,") + Q(m_.NameNEt) + QStringLiteral("=:etp,") + Q(m_.NameTabN) +
           QStringLiteral("=:tab,") + Q(m_.NameKod) + QStringLiteral("=:KodVal,") + Q(m_.NameIdX[y]) +
           QStringLiteral("=:idOsn,") + Q(m_.NameTip[y]) + QStringLiteral("=:typOsn,") + Q(m_.NameNom[y]) +
           QStringLiteral("=:nomOsn,") + Q(m_.NameData[y]) + QStringLiteral("=:datOsn,") + Q(m_.NameSum[y]) +
           QStringLiteral("=:RubSum,") + Q(m_.NameSumV[y]) + QStringLiteral("=:ValSum,") + Q(m_.NameKurs[y]) +
           QStringLiteral("=:KursOsn");
}

QString TOplataWriter::SecondSettingThird() const
{
    // Repeats the placeholders of SecondSetting, so both slots hold the same accompanying document
    // and the same amounts.
    const int z = m_.ThirdSlot;
    return Q(m_.NameIdX[z]) + QStringLiteral("=:idOsn,") + Q(m_.NameTip[z]) + QStringLiteral("=:typOsn,") +
           Q(m_.NameNom[z]) + QStringLiteral("=:nomOsn,") + Q(m_.NameData[z]) + QStringLiteral("=:datOsn,") +
           Q(m_.NameSum[z]) + QStringLiteral("=:RubSum,") + Q(m_.NameSumV[z]) + QStringLiteral("=:ValSum,") +
           Q(m_.NameKurs[z]) + QStringLiteral("=:KursOsn");
}

QString TOplataWriter::CheckedList(const QString& list)
{
    // The list is made of line identifiers the journal gave; anything else is refused rather
    // than written into the statement.
    static const QRegularExpression ids(QStringLiteral("^-?\\d+(,-?\\d+)*$"));
    // "12,-7,30" passes; an empty list, "1, 2" with a space and "1," are refused. Callers with a
    // possibly empty list must test it first, as ClearByLists does.
    if (!ids.match(list).hasMatch()) throw Exception(QStringLiteral("Неверный список строк журнала взаиморасчетов: ") + list);
    return list;
}

// ----- texts

QStringList TOplataWriter::SearchText() const
{
    // Everything after the sign condition is kept in one pair of brackets, since AND binds tighter
    // than OR. With a main document of Id 15 and one accompanying document of Id 0 the condition
    // reads: sign AND (own type AND own identifier OR (second type AND second number AND
    // partner)).
    const int x = m_.OwnSlot, y = m_.SecondSlot;
    const TOplDok& d = *m_.MainDok;
    QStringList lines = {QStringLiteral("SELECT * FROM ") + Table(), QStringLiteral("WHERE ") + Q(m_.NameControl) + QStringLiteral("=:ctrl"),
                         QStringLiteral("AND (") + Q(m_.NameTip[x]) + QStringLiteral("=:TipDok")};
    // A document with no identifier yet is found by number and partner. An advance report is
    // always sought by identifier, because its :cd1 is the partner of a single line and not of the
    // document.
    if (d.Id < 1 && !m_.AvansReport) {
        lines << QStringLiteral("AND ") + Q(m_.NameNom[x]) + QStringLiteral("=:NomDok");
        lines << QStringLiteral("AND ") + Q(m_.NameCod1) + QStringLiteral("=:cd1");
    } else {
        lines << QStringLiteral("AND ") + Q(m_.NameIdX[x]) + QStringLiteral("=:IdDok");
    }
    // In the order of the lines' identifiers, so that lines are filled and split alike on
    // every server.
    const QString order = QStringLiteral("ORDER BY ") + Q(m_.NameId);
    if (!m_.LinkedDoks || m_.LinkedDoks->Count() == 0) {
        lines << QStringLiteral(")") << order;
        return lines;
    }
    QStringList alternatives;
    // An advance report's documents of both kinds are looked for in the third slot as well.
    const bool third = m_.AvansReport && m_.LinkedKind == 4;
    for (int i = 0; i < m_.LinkedDoks->Count(); ++i) {
        const TOplDok& l = *m_.LinkedDoks->Item(i);
        if (m_.AvansReport && l.Tip == 0) continue;
        // Numbered by position in the list, not by alternatives written: if the first item is
        // skipped, the second still uses :typL2. OpenSearch numbers its values the same way.
        const QString n = QString::number(i + 1);
        for (const int slot : {y, m_.ThirdSlot}) {
            if (slot != y && !third) break;
            QString a = Q(m_.NameTip[slot]) + QStringLiteral("=:typL") + n + QStringLiteral(" AND ");
            if (l.Id < 1)
                a += Q(m_.NameNom[slot]) + QStringLiteral("=:nomL") + n + QStringLiteral(" AND ") + Q(m_.NameCod1) +
                     QStringLiteral("=:cdL") + n;
            else a += Q(m_.NameIdX[slot]) + QStringLiteral("=:idL") + n;
            alternatives << a;
        }
    }
    // Reached when every accompanying document was skipped for its zero type; the bracket is
    // closed as if there were none, since an empty OR () is not valid SQL.
    if (alternatives.isEmpty()) {
        lines << QStringLiteral(")") << order;
        return lines;
    }
    lines << QStringLiteral("OR (") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral("))") << order;
    return lines;
}

QStringList TOplataWriter::DeleteByListText(const QString& list) const
{
    // The type condition leaves alone a listed line whose own slot holds a document of another
    // type.
    return {QStringLiteral("DELETE FROM ") + Table(), QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral(" IN (") + CheckedList(list) + u')',
            QStringLiteral("AND ") + Q(m_.NameTip[m_.OwnSlot]) + QStringLiteral("=:TipDok")};
}

QStringList TOplataWriter::ClearByListText(const QString& list, bool alsoThird) const
{
    // Clearing sets the own type to Null, so a cleared line no longer meets the type condition
    // below. ClearByLists depends on this.
    QString set = QStringLiteral("SET ") + Clearing(m_.OwnSlot, OwnDOk());
    if (alsoThird) set += u',' + Clearing(m_.ThirdSlot, false);
    return {QStringLiteral("UPDATE ") + Table(), set,
            QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral(" IN (") + CheckedList(list) + u')',
            QStringLiteral("AND ") + Q(m_.NameTip[m_.OwnSlot]) + QStringLiteral("=:TipDok")};
}

QStringList TOplataWriter::RequisitesByListText(const QString& list, bool alsoThird) const
{
    // Passing false keeps the partner of an advance report's line as it is; other documents still
    // write theirs. Amounts are not touched.
    QString set = QStringLiteral("SET ") + OwnRequisites(false);
    if (alsoThird) set += u',' + ThirdRequisites();
    return {QStringLiteral("UPDATE ") + Table(), set,
            QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral(" IN (") + CheckedList(list) + u')',
            QStringLiteral("AND ") + Q(m_.NameTip[m_.OwnSlot]) + QStringLiteral("=:TipDok")};
}

QStringList TOplataWriter::FillLinkedLineText(int variant) const
{
    // Each variant fills the own slot with requisites and amounts. Variant 1 does no more; 2 adds
    // the third slot with requisites and amounts; 3 adds amounts in the second and third slots; 4
    // adds amounts in the second; 5 adds amounts in the second and the third slot in full.
    if (variant < 1 || variant > 5) throw Exception(QStringLiteral("Неизвестный вариант заполнения строки журнала: %1").arg(variant));
    QStringList lines = {QStringLiteral("UPDATE ") + Table(), QStringLiteral("SET ") + OwnRequisites() + Sums(m_.OwnSlot)};
    if (variant == 2 || variant == 5) lines << u',' + ThirdRequisites() + Sums(m_.ThirdSlot);
    if (variant >= 3) lines << Sums(m_.SecondSlot);
    if (variant == 3) lines << Sums(m_.ThirdSlot);
    lines << QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral("=:ido");
    return lines;
}

QStringList TOplataWriter::PutLinkedText(bool withDOk, bool intoThird) const
{
    // The own slot is not named, so whatever it holds stays.
    QStringList lines = {QStringLiteral("UPDATE ") + Table(), QStringLiteral("SET ") + SecondSetting()};
    if (withDOk) lines << u',' + Q(m_.NameDOk) + QStringLiteral("=:DataOk");
    if (intoThird) lines << u',' + SecondSettingThird();
    lines << QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral("=:ido");
    return lines;
}

QStringList TOplataWriter::ShortenText(TOplThird third) const
{
    // For an advance report this writes the partner, contract and stage given to SetLineBinds,
    // which must be called first. A third slot with another document only has its amounts changed;
    // one with the document itself gets requisites too; an empty one is left out.
    QString set = QStringLiteral("SET ") + OwnRequisites(true, true) + Sums(m_.OwnSlot);
    if (third == TOplThird::Other) set += Sums(m_.ThirdSlot);
    else if (third == TOplThird::Self) set += u',' + ThirdRequisites() + Sums(m_.ThirdSlot);
    return {QStringLiteral("UPDATE ") + Table(), set, QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral("=:ido")};
}

QStringList TOplataWriter::AdjustText(bool alsoThird) const
{
    QStringList lines = {QStringLiteral("UPDATE ") + Table(), QStringLiteral("SET ") + OwnRequisites() + Sums(m_.OwnSlot)};
    if (alsoThird) lines << u',' + ThirdRequisites() + Sums(m_.ThirdSlot);
    lines << QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral("=:ido");
    return lines;
}

QStringList TOplataWriter::DeleteLineText() const
{
    // No type condition here, unlike the deletion by list: the identifier alone decides.
    return {QStringLiteral("DELETE FROM ") + Table(), QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral("=:ido")};
}

QStringList TOplataWriter::ClearOwnSlotText() const
{
    return {QStringLiteral("UPDATE ") + Table(), QStringLiteral("SET ") + Clearing(m_.OwnSlot, OwnDOk()),
            QStringLiteral("WHERE ") + Q(m_.NameId) + QStringLiteral("=:ido")};
}

QStringList TOplataWriter::InsertAloneText() const
{
    return {QStringLiteral("INSERT INTO ") + Table(), u'(' + InsertColumns() + u')', QStringLiteral("VALUES (") + InsertValues() + u')'};
}

QStringList TOplataWriter::InsertWithLinkedText(bool linkedDOk) const
{
    QString columns = InsertColumns() + u',' + AccompanyingColumns();
    QString values = InsertValues() + u',' + AccompanyingParams();
    // The demand's closing date comes from the accompanying document only when the document
    // itself does not carry it.
    if (linkedDOk && !OwnDOk()) {
        // OwnDOk means InsertColumns has already named this column, and an INSERT may not name a
        // column twice.
        columns += u',' + Q(m_.NameDOk);
        values += QStringLiteral(",:DataOk");
    }
    return {QStringLiteral("INSERT INTO ") + Table(), u'(' + columns + u')', QStringLiteral("VALUES (") + values + u')'};
}

QStringList TOplataWriter::InsertRemainderText(const TOsnDok& line, bool thirdOther) const
{
    // The own slot is left out altogether, so the new line has it free while the second slot
    // carries the rest of the accompanying document.
    QString columns = HeadColumns() + SlotColumns(m_.SecondSlot);
    QString values = QStringLiteral(":cd1") + kHeadValues + kSecondParams;
    // A zero mark is not written: the column is omitted instead of receiving 0.
    if (line.Nomp2 != 0) {
        columns += u',' + Q(m_.NameNomp[m_.SecondSlot]);
        values += QStringLiteral(",:NompY");
    }
    if (thirdOther) {
        columns += u',' + SlotColumns(m_.ThirdSlot);
        values += u',' + kThirdParams;
        if (line.Nomp3 != 0) {
            columns += u',' + Q(m_.NameNomp[m_.ThirdSlot]);
            values += QStringLiteral(",:NompZ");
        }
    }
    // The closing date belongs with the osD slot, as in OwnDOk. When that is the own slot, the
    // remainder leaves it empty and the date is not carried over.
    if (m_.OwnSlot != osD && !line.DOk.IsNull()) {
        columns += u',' + Q(m_.NameDOk);
        values += QStringLiteral(",:DataOk");
    }
    return {QStringLiteral("INSERT INTO ") + Table(), u'(' + columns + u')', QStringLiteral("VALUES (") + values + u')'};
}

QStringList TOplataWriter::InsertOwnPartText(const TOsnDok& line, TOplThird third, bool withDOk) const
{
    QString columns, values;
    bool hasDOk = false;
    // Without another document in the third slot, the kinds decide whether that slot is filled,
    // through InsertThird and LinkedThird. With one, all three slots are listed outright and the
    // date column is not yet among them, so hasDOk stays false.
    if (third != TOplThird::Other) {
        columns = InsertColumns() + u',' + AccompanyingColumns();
        values = InsertValues() + u',' + AccompanyingParams();
        hasDOk = OwnDOk();
    } else {
        columns = OwnColumns() + u',' + SlotColumns(m_.SecondSlot) + u',' + SlotColumns(m_.ThirdSlot);
        values = kOwnValues + u',' + kSecondParams + u',' + kThirdParams;
    }
    if (withDOk && !hasDOk) {
        columns += u',' + Q(m_.NameDOk);
        values += QStringLiteral(",:DataOk");
    }
    const std::pair<int, const char*> nomps[] = {
        {line.OwnNomp, "NompX"}, {line.Nomp2, "NompY"}, {line.Nomp3, "NompZ"}};
    // Runs parallel to nomps: index 0 is the own slot, 1 the second, 2 the third. Marks 5, 0 and 7
    // add :NompX and :NompZ and skip the second slot's column.
    const int slotOf[] = {m_.OwnSlot, m_.SecondSlot, m_.ThirdSlot};
    for (int i = 0; i < 3; ++i) {
        if (nomps[i].first == 0) continue;
        columns += u',' + Q(m_.NameNomp[slotOf[i]]);
        values += QStringLiteral(",:") + QLatin1String(nomps[i].second);
    }
    return {QStringLiteral("INSERT INTO ") + Table(), u'(' + columns + u')', QStringLiteral("VALUES (") + values + u')'};
}

// ----- values and runs

TOplataWriter::TBinds TOplataWriter::DocBinds() const
{
    // Gives more values than most statements use; Bind takes only those a statement names. Callers
    // add their own values after this call, so that theirs replace the document's.
    const TOplDok& d = *m_.MainDok;
    TBinds b;
    b[QStringLiteral("IdDok")] = d.Id;
    b[QStringLiteral("TipDok")] = d.Tip;
    b[QStringLiteral("NomDok")] = TextValue(d.NomD);
    b[QStringLiteral("DataD")] = DateValue(d.DataD);
    b[QStringLiteral("ValKurs")] = d.Kurs.ToDouble();
    b[QStringLiteral("cd1")] = m_.PartnerCode;
    b[QStringLiteral("ctrl")] = m_.ControlSign();
    b[QStringLiteral("dog")] = TextValue(d.NDogM);
    b[QStringLiteral("etp")] = d.NEt;
    b[QStringLiteral("tab")] = TextValue(d.TabN);
    b[QStringLiteral("KodVal")] = TextValue(d.ValCod);
    b[QStringLiteral("DataOk")] = DateValue(d.DOk);
    // An advance report's lines may differ in partner, so these three come from the last
    // SetLineBinds call and hold 0 and blank until it is made.
    if (m_.AvansReport) {
        b[QStringLiteral("cd1")] = lineCd1_;
        b[QStringLiteral("dog")] = TextValue(lineDog_);
        b[QStringLiteral("etp")] = lineEtp_;
    }
    return b;
}

void TOplataWriter::SetLineBinds(qint32 cd1, const QString& dog, qint32 etp)
{
    // The values last until the next call. A call with the partner alone also resets contract and
    // stage to blank and 0.
    lineCd1_ = cd1;
    lineDog_ = dog;
    lineEtp_ = etp;
}

void TOplataWriter::AddLinked(TBinds& b, const TOplDok& l)
{
    b[QStringLiteral("idOsn")] = l.Id;
    b[QStringLiteral("typOsn")] = l.Tip;
    b[QStringLiteral("nomOsn")] = TextValue(l.NomD);
    b[QStringLiteral("datOsn")] = DateValue(l.DataD);
    b[QStringLiteral("KursOsn")] = l.Kurs.ToDouble();
}

void TOplataWriter::AddHead(TBinds& b, const TOplHead& h)
{
    // Shares its names with DocBinds, so it must run after it for the merged requisites to win.
    b[QStringLiteral("dog")] = TextValue(h.NDogM);
    b[QStringLiteral("etp")] = h.NEt;
    b[QStringLiteral("tab")] = TextValue(h.TabN);
    b[QStringLiteral("KodVal")] = TextValue(h.Kod);
}

void TOplataWriter::AddSums(TBinds& b, Currency rub, Currency val)
{
    b[QStringLiteral("RubSum")] = MoneyValue(rub);
    b[QStringLiteral("ValSum")] = MoneyValue(val);
}

void TOplataWriter::Bind(const TBinds& binds)
{
    // Walks the statement's parameters, not the map: a spare value is ignored, while a missing one
    // stops the statement before it runs. Names must match exactly, including case.
    TParams& params = query_.Params();
    for (int i = 0; i < params.Count(); ++i) {
        TParam& p = params[i];
        const auto it = binds.find(p.Name);
        if (it == binds.end()) throw Exception(QStringLiteral("Не задано значение параметра ") + p.Name);
        p.SetValue(it->second);
    }
}

// Reached only after a statement ran without an error. It does not look at the number of lines
// affected, so an update that matched none also sets the flag.
void TOplataWriter::Executed() { m_.Changed = true; }

void TOplataWriter::RunOnce(const QStringList& lines, const TBinds& binds)
{
    // The query is shared with the loops, so the prepared statement is released and shape_ emptied
    // before the text is replaced; otherwise RunLooped could take the new text for its own.
    EndLoop();
    query_.SQL = lines;
    Bind(binds);
    query_.ExecSQL();
    Executed();
}

void TOplataWriter::RunLooped(const QStringList& lines, const TBinds& binds)
{
    // The text holds placeholders and not values, so DeleteLine(5) followed by DeleteLine(6)
    // prepares once. A flag that adds a column changes the text and leads to a new preparation.
    const QString shape = lines.join(u'\n');
    if (shape != shape_) {
        EndLoop();
        query_.SQL = lines;
        query_.Prepare();
        // Recorded only after Prepare succeeds, so a failed one is tried again on the next call.
        shape_ = shape;
    }
    Bind(binds);
    query_.ExecSQL();
    Executed();
}

void TOplataWriter::EndLoop()
{
    // With an empty shape_ there is nothing to release, so repeated calls do no harm.
    if (!shape_.isEmpty() && query_.Prepared()) query_.Unprepare();
    shape_.clear();
}

void TOplataWriter::OpenSearch()
{
    // Does not go through RunOnce, because a search returns lines and must not set Changed.
    EndLoop();
    query_.Close();
    query_.SQL = SearchText();
    TBinds b = DocBinds();
    if (m_.LinkedDoks)
        for (int i = 0; i < m_.LinkedDoks->Count(); ++i) {
            const TOplDok& l = *m_.LinkedDoks->Item(i);
            const QString n = QString::number(i + 1);
            b[QStringLiteral("typL") + n] = l.Tip;
            // Identifier, number and partner are all given for each document, though SearchText
            // uses either the identifier or the other two.
            b[QStringLiteral("idL") + n] = l.Id;
            b[QStringLiteral("nomL") + n] = TextValue(l.NomD);
            b[QStringLiteral("cdL") + n] = l.Cod1;
        }
    Bind(b);
    query_.Open();
}

void TOplataWriter::DeleteByList(const QString& list) { RunOnce(DeleteByListText(list), DocBinds()); }

void TOplataWriter::ClearByList(const QString& list, bool alsoThird) { RunOnce(ClearByListText(list, alsoThird), DocBinds()); }

void TOplataWriter::RequisitesByList(const QString& list, bool alsoThird)
{
    RunOnce(RequisitesByListText(list, alsoThird), DocBinds());
}

void TOplataWriter::ClearByLists(const QString& all, const QString& third)
{
    // The order matters. Clearing `all` first would empty the own type of the lines shared with
    // `third`, and the second statement would no longer match them, leaving their third slot
    // filled. In this order the shared lines are simply passed over by the second run.
    if (!third.isEmpty()) ClearByList(third, true);
    if (!all.isEmpty() && all != third) ClearByList(all, false);
}

void TOplataWriter::RequisitesByLists(const QString& all, const QString& third)
{
    // Lines in both lists are met twice, but the second run writes the same own requisites again
    // and leaves their third slot alone.
    if (!third.isEmpty()) RequisitesByList(third, true);
    if (!all.isEmpty() && all != third) RequisitesByList(all, false);
}

void TOplataWriter::FillLinkedLine(int variant, qint32 ido, Currency rub, Currency val)
{
    TBinds b = DocBinds();
    b[QStringLiteral("ido")] = ido;
    AddSums(b, rub, val);
    RunLooped(FillLinkedLineText(variant), b);
}

void TOplataWriter::PutLinked(qint32 ido, const TOplDok& linked, const TOplHead& head, Currency rub, Currency val,
                              const TMDate& dataOk, bool withDOk, bool intoThird)
{
    // Does not start from DocBinds: the statement names nothing of the main document. DataOk is
    // given each time and used only when withDOk put its placeholder in.
    TBinds b;
    b[QStringLiteral("ido")] = ido;
    AddHead(b, head);
    AddLinked(b, linked);
    AddSums(b, rub, val);
    b[QStringLiteral("DataOk")] = DateValue(dataOk);
    RunLooped(PutLinkedText(withDOk, intoThird), b);
}

void TOplataWriter::ShortenOwnLine(qint32 ido, Currency rub, Currency val, TOplThird third)
{
    TBinds b = DocBinds();
    b[QStringLiteral("ido")] = ido;
    AddSums(b, rub, val);
    RunOnce(ShortenText(third), b);
}

void TOplataWriter::AdjustOwnLine(qint32 ido, Currency rub, Currency val, bool alsoThird)
{
    TBinds b = DocBinds();
    b[QStringLiteral("ido")] = ido;
    AddSums(b, rub, val);
    RunLooped(AdjustText(alsoThird), b);
}

void TOplataWriter::DeleteLine(qint32 ido) { RunLooped(DeleteLineText(), {{QStringLiteral("ido"), ido}}); }

// Clearing writes Null as literal text, so the line's identifier is the only value needed.
void TOplataWriter::ClearOwnSlot(qint32 ido) { RunLooped(ClearOwnSlotText(), {{QStringLiteral("ido"), ido}}); }

void TOplataWriter::InsertAlone(Currency rub, Currency val)
{
    TBinds b = DocBinds();
    AddSums(b, rub, val);
    // Prepares and releases the statement within this one call and leaves shape_ empty, so a
    // following loop prepares its own.
    EndLoop();
    query_.SQL = InsertAloneText();
    query_.Prepare();
    Bind(b);
    query_.ExecSQL();
    query_.Unprepare();
    Executed();
}

void TOplataWriter::InsertWithLinked(const TOplDok& linked, const TOplHead& head, Currency rub, Currency val,
                                     const TMDate& dataOk, bool linkedDOk)
{
    TBinds b = DocBinds();
    AddHead(b, head);
    AddLinked(b, linked);
    AddSums(b, rub, val);
    // Replaces the closing date set by DocBinds, so the caller's date fills the column even when
    // the main document put that column in the statement.
    b[QStringLiteral("DataOk")] = DateValue(dataOk);
    RunLooped(InsertWithLinkedText(linkedDOk), b);
}

void TOplataWriter::InsertRemainder(const TOsnDok& line, Currency takenRub, Currency takenVal, bool thirdOther)
{
    // Partner, requisites, rates and marks come from the line being split, not from the main
    // document; only the control sign is the model's.
    TBinds b;
    b[QStringLiteral("cd1")] = line.Cod1;
    b[QStringLiteral("ctrl")] = m_.ControlSign();
    AddHead(b, {line.NDogM, line.NEt, line.TabN, line.Kod});
    b[QStringLiteral("idOsn")] = line.Id2;
    b[QStringLiteral("typOsn")] = line.Tip2;
    b[QStringLiteral("nomOsn")] = TextValue(line.Nom2);
    b[QStringLiteral("datOsn")] = DateValue(line.Data2);
    b[QStringLiteral("KursOsn")] = line.Kurs2.ToDouble();
    // With 1000.00 in the second slot and 300.00 taken, the new line gets 700.00. The third slot
    // is reduced by the same amount from its own sum.
    AddSums(b, line.Sum2 - takenRub, line.SumV2 - takenVal);
    b[QStringLiteral("NompY")] = line.Nomp2;
    b[QStringLiteral("idTri")] = line.Id3;
    b[QStringLiteral("typTri")] = line.Tip3;
    b[QStringLiteral("nomTri")] = TextValue(line.Nom3);
    b[QStringLiteral("datTri")] = DateValue(line.Data3);
    b[QStringLiteral("KursTri")] = line.Kurs3.ToDouble();
    b[QStringLiteral("RubTri")] = MoneyValue(line.Sum3 - takenRub);
    b[QStringLiteral("ValTri")] = MoneyValue(line.SumV3 - takenVal);
    b[QStringLiteral("NompZ")] = line.Nomp3;
    b[QStringLiteral("DataOk")] = DateValue(line.DOk);
    RunOnce(InsertRemainderText(line, thirdOther), b);
}

void TOplataWriter::InsertOwnPart(const TOsnDok& line, const TOplDok& linked, const TOplHead& head, TOplThird third,
                                  Currency rub, Currency val, const TMDate& dataOk, bool withDOk)
{
    TBinds b = DocBinds();
    AddHead(b, head);
    AddLinked(b, linked);
    AddSums(b, rub, val);
    b[QStringLiteral("DataOk")] = DateValue(dataOk);
    b[QStringLiteral("idTri")] = line.Id3;
    b[QStringLiteral("typTri")] = line.Tip3;
    b[QStringLiteral("nomTri")] = TextValue(line.Nom3);
    b[QStringLiteral("datTri")] = DateValue(line.Data3);
    b[QStringLiteral("KursTri")] = line.Kurs3.ToDouble();
    // The third document receives the part given away, not what its slot held before, so all slots
    // of the new line carry equal amounts.
    b[QStringLiteral("RubTri")] = MoneyValue(rub);
    b[QStringLiteral("ValTri")] = MoneyValue(val);
    b[QStringLiteral("NompX")] = line.OwnNomp;
    b[QStringLiteral("NompY")] = line.Nomp2;
    b[QStringLiteral("NompZ")] = line.Nomp3;
    RunOnce(InsertOwnPartText(line, third, withDOk), b);
}

void RunOplataInclusion(TOplDoks& model, const std::function<void(TOplataWriter&)>& writes)
{
    // Kept so that a rollback can restore it: the journal may already have been changed before
    // this inclusion.
    const bool changedBefore = model.Changed;
    TXTransaction transaction(model.TblInfo.Database);
    transaction.Start();
    // Inside a caller's transaction the caller ends it, and undoes it on an error.
    const bool own = transaction.IsStarted();
    try {
        {
            // The inner block destroys the writer, and so releases its prepared statement, before
            // the commit, and on an error before the rollback.
            TOplataWriter writer(model);
            writes(writer);
        }
        transaction.Commit();
    } catch (...) {
        // In a caller's transaction Changed keeps what the writes made of it, since undoing them
        // is left to the caller.
        if (own) {
            transaction.Rollback();
            // Nothing of the document stays written.
            model.Changed = changedBefore;
        }
        throw;
    }
}
