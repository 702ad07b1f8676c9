#include "scripting/bp_prg.h"

#include "scripting/func_error.h"

BPPrg::BPPrg() { Owner = this; }

BPPrg::~BPPrg() = default;

void BPPrg::Load(const QStringList& lines)
{
    Result = QStringLiteral("0");
    Lexems.Clear();
    InBracket = false;
    CurLex = -1;
    LoadLexems(lines, Lexems, LineStarts);
    AddProperty(this, QStringLiteral("Nothing"), new NothingProp);
}

void NothingProp::Get(TClsObject*, xVar& value) { value = xVar(); }

void NothingProp::Set(TClsObject*, const xVar&)
{
    throw FuncError(ScriptMessage(ScriptMsg::NothingReadOnly), -1);
}
