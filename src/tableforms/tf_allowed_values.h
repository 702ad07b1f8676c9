#pragma once
// The list of allowed values of a field as its choice window shows it and as a value is
// checked against it: which lists are offered, the line chosen first, the widths of the
// value and comment sections.

#include "tables/tbl_info.h"

#include <QString>

#include <vector>

class TField;

// The two sections of the choice window: a value section 65 wide and a comment section 175
// wide, both as designed.
struct TValListSections {
    static constexpr int kValueWidth = 65;
    static constexpr int kCommentWidth = 175;
    // Below it a comment would not be read; the window widens instead.
    static constexpr int kMinCommentWidth = 65;
    int ValueWidth = kValueWidth;
    int CommentWidth = kCommentWidth;
    // False when no line has a comment: the value section alone, over both widths.
    bool WithComments = true;
};

// A list is offered as a choice when it is not blank and one of its lines holds a tab.
bool OffersValueChoice(const TTblField& desc);
// Without comments the value section takes both widths; a value longer than ten characters
// (counted over the lines with a tab) widens it by a tenth of its width per character and
// narrows the comment section as much, never below its least width.
TValListSections ValueListSections(const std::vector<TAllowedValue>& lines);
// The line whose value equals the trimmed current value, else the first; -1 for no lines.
int PreselectedValueLine(const std::vector<TAllowedValue>& lines, const QString& current);
// True without a list or with a blank one; otherwise whether the field's trimmed text is
// one of the list's values.
bool IsAllowedValue(const TTblField& desc, TField& field);
