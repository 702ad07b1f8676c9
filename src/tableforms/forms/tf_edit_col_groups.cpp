#include "tableforms/forms/tf_edit_col_groups.h"

#include "common/app_exception.h"
#include "common/forms/val_list_lookup_form.h"
#include "platform/base/utf16_text.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

const char16_t kCaption[] = u"Выбор группы колонок";
const char16_t kNoGroup[] = u"0\t[нет группы]";
// Starts with the tab because ColumnGroupLines puts the new number in front of it.
const char16_t kNewGroup[] = u"\t[новая группа]";

// Type 4 "забор значения из справочника" ranks below every other type.
int Rank(int type) { return type == 4 ? -1 : type; }

QString KeyOf(const TColGroupCandidate& c)
{
    // Group 3 of form "Goods" gives "3QFGoods" for source 2 and "3TFGoods" otherwise, so one
    // number used with two forms makes two entries.
    return QString::number(c.Group) + (c.Source == 2 ? QStringLiteral("QF") : QStringLiteral("TF")) + c.Form;
}

}  // namespace

TColGroups CollectColumnGroups(const TTfInfo& form, const TTblInfo& table,
                               const std::function<QString(int, const QString&)>& titleOf)
{
    std::vector<TColGroupCandidate> candidates;
    const auto ofColumn = [](const TTfColumn& c) {
        return TColGroupCandidate{c.LinkSource, c.LinkType, c.LinkTf, c.LookupGroupNo, c.FieldAlias};
    };
    // These columns go in from last to first and ahead of the table's fields. The order matters:
    // between candidates of equal type the first one stays.
    for (int i = form.Columns.Count() - 1; i >= 0; --i) {
        const TTfColumn* c = form.Columns.GetItem(i);
        if (c->Kind == 2 && c->LinkType != 0) candidates.push_back(ofColumn(*c));
    }
    for (const auto& f : table.Fields) {
        const TTfColumn* c = form.FindColumn(f->FieldName);
        // A link set on the form's column takes the place of the look-up stored with the table
        // field.
        if (c && c->LinkType != 0) {
            TColGroupCandidate candidate = ofColumn(*c);
            candidate.FieldName = f->FieldName;
            candidates.push_back(candidate);
        } else {
            candidates.push_back({f->LookupSource, f->LookupType, f->LookupForm, f->GroupNumber, f->FieldName});
        }
    }
    TColGroups groups;
    for (const TColGroupCandidate& c : candidates) {
        // Dropped candidates do not count towards Largest either, because the maximum is taken
        // after this test.
        if (c.Type == 0 || c.Group == 0 || c.Form.trimmed().isEmpty() || c.Source == 1) continue;
        groups.Largest = std::max(groups.Largest, c.Group);
        const QString key = KeyOf(c);
        auto it = std::find_if(groups.Entries.begin(), groups.Entries.end(),
                               [&](const TColGroupEntry& e) { return e.Key.compare(key, Qt::CaseInsensitive) == 0; });
        if (it == groups.Entries.end()) {
            groups.Entries.push_back({key, c.Form, titleOf(c.Source, c.Form), c});
        } else if (c.Type != 4 && (it->Candidate.Type == 4 || Rank(it->Candidate.Type) < Rank(c.Type))) {
            it->Candidate = c;
        }
    }
    // Upper-cased text, the same order on every machine.
    std::stable_sort(groups.Entries.begin(), groups.Entries.end(), [](const TColGroupEntry& a, const TColGroupEntry& b) {
        // Numbers compare as text here, so "10TF..." comes before "2TF...".
        return (a.Key + u'=' + a.Title).toUpper() < (b.Key + u'=' + b.Title).toUpper();
    });
    return groups;
}

QStringList ColumnGroupLines(const TColGroups& groups)
{
    QStringList lines{T(kNoGroup)};
    for (const TColGroupEntry& e : groups.Entries)
        lines << QString::number(e.Candidate.Group) + QStringLiteral("  ") + e.Candidate.FieldName + u'\t' + e.Form +
                     QStringLiteral("- [") + e.Title + u']';
    // Groups 1, 2 and 5 offer 6, since gaps are not reused; with no groups the offer is 1.
    lines << QString::number(groups.Largest + 1) + T(kNewGroup);
    return lines;
}

void ChooseColumnGroup(TTfEditLinks& links)
{
    TTfEditForm& form = links.Form;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString groupText = links.LookupGroupNoEdit->text().trimmed();
        const bool digits = !groupText.isEmpty() && std::all_of(groupText.begin(), groupText.end(), [](QChar ch) { return ch.isDigit(); });
        // Empty text, text with a non-digit and a number too large for int all count as group 0.
        const int current = digits ? groupText.toInt() : 0;
        // The same codes as in the candidates. Source 1 never gets into the entries, so with it no
        // entry is preselected.
        const int source = links.TFormRBtn->isChecked() ? 0 : links.QFormRBtn->isChecked() ? 2 : 1;
        const QString currentForm = LinkNameOf(links.LinkTfEdit);
        const QString currentField = LinkNameOf(links.LinkFieldEdit);
        const TColGroups groups = CollectColumnGroups(form.Info, form.TblInfo, [&](int s, const QString& name) {
            if (s == 2) {
                const auto& load = TfLinkQueries().Load;
                std::unique_ptr<TLinkQuery> q = load ? load(name, QString(), QString()) : nullptr;
                return q && !q->Alias().isEmpty() ? q->Title() : QStringLiteral("???");
            }
            TTfItem* item = form.Man.FindItem(name);
            return item ? item->Title : QStringLiteral("???");
        });
        const QStringList lines = ColumnGroupLines(groups);
        TValListLookupForm chooser(&form);
        chooser.setWindowTitle(T(kCaption));
        // The first section wider than its classic 95 points, so that its caption is not cut.
        chooser.SetSections(QStringLiteral("N группы и поле"), 130, QStringLiteral("Табличная или запросная форма справочника"), 300);
        chooser.resize(chooser.width() + 220, chooser.height());
        chooser.AddLine(lines.front());
        int selected = -1;
        for (size_t i = 0; i < groups.Entries.size(); ++i) {
            const TColGroupCandidate& c = groups.Entries[i].Candidate;
            // The row keeps a pointer into groups.Entries, so the vector must not change while the
            // chooser is in use.
            chooser.AddLine(lines[int(i) + 1], &groups.Entries[i]);
            if (c.Source == source && c.Form.compare(currentForm, Qt::CaseInsensitive) == 0 &&
                (c.Group == current || selected < 0))
                selected = int(i) + 1;
        }
        chooser.AddLine(lines.back());
        chooser.SetCurrentLine(std::max(0, selected));
        // Restored before the dialog runs, or the wait cursor would stay over it.
        QApplication::restoreOverrideCursor();
        if (chooser.exec() != QDialog::Accepted) return;
        const int chosen = chooser.CurrentLine();
        // From here on, the last and first lines return early, so the cast below meets only lines
        // that carry an entry.
        if (chosen == chooser.LineCount() - 1) {
            links.LookupGroupNoEdit->setText(QString::number(groups.Largest + 1));
            form.SetModified();
            return;
        }
        if (chosen <= 0) {
            links.LookupGroupNoEdit->setText(QStringLiteral("0"));
            form.SetModified();
            return;
        }
        const TColGroupCandidate& c = static_cast<const TColGroupEntry*>(chooser.ChosenObject())->Candidate;
        QRadioButton* radio = c.Source == 2 ? links.QFormRBtn : links.TFormRBtn;
        const bool wasChecked = radio->isChecked();
        if (!wasChecked) {
            radio->setChecked(true);
            // setChecked emits no clicked signal, so the handler is called directly, for either
            // button.
            links.TFormRBtnClick();
        }
        // Another group of the same source and form skips this block and changes the number alone.
        if (!wasChecked || c.Form.compare(currentForm, Qt::CaseInsensitive) != 0) {
            form.SetModified();
            if (c.Source == 2 && TfLinkQueries().Load) links.LoadQuery(c.Form);
            links.ShowColumnLink(c.Form, currentField);
            const QString field = links.LinkFieldEdit->text();
            if (c.Source == 0 && field.contains(QStringLiteral("???"))) links.LinkFieldEdit->clear();
            if (c.Source == 2 && !field.contains(QStringLiteral(" - ["))) links.LinkFieldEdit->clear();
        }
        // Reads the number back from the line: "3  CODE" gives "3". This relies on the spaces
        // ColumnGroupLines puts after it.
        const QString number = lines[chosen].section(u' ', 0, 0);
        if (links.LookupGroupNoEdit->text() != number) {
            links.LookupGroupNoEdit->setText(number);
            form.SetModified();
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowAppException(e);
    }
}
