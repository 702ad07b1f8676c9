/*
 * Works from a field's tab-marked value list: one test decides whether the list is offered, two
 * helpers size the choice window and pick its starting line, and another checks a field's value
 * against the parsed lines. No state is kept between calls.
 */
#include "tableforms/tf_allowed_values.h"

#include "platform/db/field.h"

#include <algorithm>

bool OffersValueChoice(const TTblField& desc)
{
    return desc.HasValueList && !desc.ValueList.trimmed().isEmpty() && desc.ValueList.contains(u'\t');
}

TValListSections ValueListSections(const std::vector<TAllowedValue>& lines)
{
    TValListSections sections;
    const bool comments = std::any_of(lines.begin(), lines.end(),
                                      [](const TAllowedValue& line) { return !line.Comment.trimmed().isEmpty(); });
    if (!comments) {
        sections.WithComments = false;
        sections.ValueWidth += sections.CommentWidth;
        sections.CommentWidth = 0;
        return sections;
    }
    qsizetype longest = 0;
    for (const TAllowedValue& line : lines)
        if (line.HasTab) longest = std::max(longest, line.Value.size());
    // Fourteen characters give 65 * 4 / 10 = 26, so the sections become 91 and 149. Once the
    // comment section is down to 65 the value section still grows, and the total passes the
    // designed 240.
    if (longest > 10) {
        const int wider = int(sections.ValueWidth * (longest - 10) / 10);
        sections.ValueWidth += wider;
        sections.CommentWidth = std::max(sections.CommentWidth - wider, int(TValListSections::kMinCommentWidth));
    }
    return sections;
}

int PreselectedValueLine(const std::vector<TAllowedValue>& lines, const QString& current)
{
    if (lines.empty()) return -1;
    const QString value = current.trimmed();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Value == value) return int(i);
    return 0;
}

bool IsAllowedValue(const TTblField& desc, TField& field)
{
    if (!desc.HasValueList || desc.ValueList.trimmed().isEmpty()) return true;
    // With a list present, a blank field passes only when some line has an empty value.
    const QString text = field.AsString().trimmed();
    const std::vector<TAllowedValue> lines = AllowedValueLines(desc.ValueList);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->Value == text) return true;
    return false;
}
