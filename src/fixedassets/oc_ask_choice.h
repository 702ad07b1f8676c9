#pragma once
// The module's choice dialog: a caption, an optional prompt, answers one a line; the index
// of the answer chosen with OK, else -1.

#include <QString>

// The caption is trimmed; an empty prompt shows none; a final line break adds no answer.
// defaultIndex below -1 counts as -1 (nothing preselected), past the answers as the last.
// helpContext 0 (or one without a page) shows no help button; an empty groupCaption keeps
// "Что будем делать?", an empty okCaption the stock caption.
int OCAskChoice(const QString& caption, const QString& prompt, const QString& items, int defaultIndex,
                int helpContext, const QString& groupCaption = {}, const QString& okCaption = {});
