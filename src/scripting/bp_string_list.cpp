#include "scripting/bp_string_list.h"

#include "common/choice.h"
#include "common/mdate.h"
#include "common/protocol_view.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "scripting/bp_man.h"
#include "scripting/func_error.h"

namespace {

BP_StringList& ListOf(TClsObject* object)
{
    auto* list = dynamic_cast<BP_StringList*>(object);
    if (!list) throw FuncUnknownObjError(-1);
    return *list;
}

QString TextArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsString(); }
qint32 IntArg(TValueList& args, std::size_t i) { return args.Item(i).GetValue().AsInteger(); }

class BP_ListCount : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override { value = xVar(int(ListOf(object).Strings.size())); }
};

// A procedure of the list, given as a callable.
template <class F>
class Exec_List : public TFunction {
public:
    Exec_List(int count, QString description, F f) : TFunction(count, std::move(description)), f_(std::move(f)) {}
    void Execute(TValueList& args, TClsObject* object) override { f_(args, ListOf(object)); }

private:
    F f_;
};

template <class F>
class Get_List : public TFunction {
public:
    Get_List(int count, QString description, F f) : TFunction(count, std::move(description)), f_(std::move(f)) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override { result = f_(args, ListOf(object)); }

private:
    F f_;
};

template <class F>
TFunction* MakeExec(int count, F f)
{
    return new Exec_List<F>(count, QString(), std::move(f));
}
template <class F>
TFunction* MakeGet(int count, F f)
{
    return new Get_List<F>(count, QString(), std::move(f));
}

// The lines in the protocol window: as a function its answer is whether OK closed it.
class Get_ProtocolView : public TFunction {
public:
    Get_ProtocolView() : TFunction(-1, ScriptMessage(u"Выводит окно с протоколом")) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override
    {
        result = Show(args, ListOf(object), false);
    }
    void Execute(TValueList& args, TClsObject* object) override { Show(args, ListOf(object), true); }

private:
    static bool Show(TValueList& args, BP_StringList& list, bool statement)
    {
        const std::size_t n = args.Count();
        const QString caption = n >= 1 ? TextArg(args, 0) : ScriptMessage(ScriptMsg::ProtocolCaption);
        const qint32 options = n >= 2 ? IntArg(args, 1) : 0;
        const qint32 size = n >= 3 ? IntArg(args, 2) : -1;
        const QString dateText = n >= 4 ? TextArg(args, 3) : TMDate(Date(), false).AsText();
        quint16 flags = 0;
        if (options & 1) flags |= 0x1;
        if (options & 2) flags |= 0x10;
        if (options & 4) flags |= 0x100;
        if (options & 8) flags |= 0x1000;
        // A statement has no use for Cancel.
        if (statement && !(options & (4 | 8))) flags |= 0x100;
        TProtocolView view(list.Strings, caption);
        view.DateText = dateText;
        return view.Execute(flags, size);
    }
};

class Get_AskChoice : public TFunction {
public:
    Get_AskChoice() : TFunction(-1, ScriptMessage(u"Выводит окно с вариантами")) {}
    void GetValue(TValueList& args, TClsObject* object, xVar& result) override
    {
        const std::size_t n = args.Count();
        const QString caption = n >= 1 ? TextArg(args, 0) : ScriptMessage(ScriptMsg::ChoiceCaption);
        const QString prompt = n >= 2 ? TextArg(args, 1) : QString();
        const qint32 index = n >= 3 ? IntArg(args, 2) : 0;
        const QString group = n >= 4 ? TextArg(args, 3) : QString();
        const QString ok = n >= 5 ? TextArg(args, 4) : QString();
        const quint32 disabled = n >= 6 ? quint32(IntArg(args, 5)) : 0;
        const QStringList& lines = ListOf(object).Strings;
        result = xVar(AskChoice(caption, prompt, lines.join(u'\n'), index, 0, group, ok, disabled, true, false));
    }
};

}  // namespace

BP_StringList::BP_StringList()
{
    AddProperty(this, QStringLiteral("Count"), new BP_ListCount);
    AddMethod(this, QStringLiteral("Clear"), MakeExec(0, [](TValueList&, BP_StringList& l) { l.Strings.clear(); }));
    AddMethod(this, QStringLiteral("Add"), MakeExec(-1, [](TValueList& args, BP_StringList& l) {
                  if (args.Count() == 0) throw FuncParamError(-1);
                  for (std::size_t i = 0; i < args.Count(); ++i) l.Strings << TextArg(args, i);
              }));
    AddMethod(this, QStringLiteral("String"), MakeGet(1, [](TValueList& args, BP_StringList& l) {
                  return xVar(l.Strings[l.Checked(IntArg(args, 0))]);
              }));
    AddMethod(this, QStringLiteral("Name"), MakeGet(1, [](TValueList& args, BP_StringList& l) {
                  return xVar(NameOf(l.Strings[l.Checked(IntArg(args, 0))]));
              }));
    AddMethod(this, QStringLiteral("Value"), MakeGet(1, [](TValueList& args, BP_StringList& l) {
                  const qsizetype at = l.IndexOfName(NameOf(l.Strings[l.Checked(IntArg(args, 0))]));
                  if (at < 0) return xVar(QString());
                  const QString& line = l.Strings[at];
                  return xVar(line.mid(line.indexOf(u'=') + 1));
              }));
    AddMethod(this, QStringLiteral("IndexOf"), MakeGet(1, [](TValueList& args, BP_StringList& l) {
                  const QString text = TextArg(args, 0);
                  for (qsizetype i = 0; i < l.Strings.size(); ++i)
                      if (l.Strings[i].compare(text, Qt::CaseInsensitive) == 0) return xVar(int(i));
                  return xVar(-1);
              }));
    AddMethod(this, QStringLiteral("IndexOfName"), MakeGet(1, [](TValueList& args, BP_StringList& l) {
                  return xVar(int(l.IndexOfName(TextArg(args, 0))));
              }));
    AddMethod(this, QStringLiteral("SetValue"), MakeExec(2, [](TValueList& args, BP_StringList& l) {
                  const QString name = NameOf(l.Strings[l.Checked(IntArg(args, 0))]);
                  const QString value = TextArg(args, 1);
                  qsizetype at = l.IndexOfName(name);
                  if (value.isEmpty()) {
                      if (at >= 0) l.Strings.removeAt(at);
                      return;
                  }
                  if (at < 0) {
                      l.Strings << QString();
                      at = l.Strings.size() - 1;
                  }
                  l.Strings[at] = name + u'=' + value;
              }));
    AddMethod(this, QStringLiteral("Delete"), MakeExec(1, [](TValueList& args, BP_StringList& l) {
                  l.Strings.removeAt(l.Checked(IntArg(args, 0)));
              }));
    AddMethod(this, QStringLiteral("ProtocolView"), new Get_ProtocolView);
    AddMethod(this, QStringLiteral("AskChoice"), new Get_AskChoice);
}

qsizetype BP_StringList::Checked(qint64 index) const
{
    if (index < 0 || index >= Strings.size())
        throw EStringListError(RtlMessage(RtlText::ListIndexError, QString::number(index)));
    return qsizetype(index);
}

QString BP_StringList::NameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

qsizetype BP_StringList::IndexOfName(const QString& name) const
{
    for (qsizetype i = 0; i < Strings.size(); ++i) {
        const qsizetype eq = Strings[i].indexOf(u'=');
        if (eq >= 0 && QStringView(Strings[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

T_HRef<TClsObject> H_BP_StringList::CreateInstance(BPPrg*, TValueList&) { return std::make_shared<BP_StringList>(); }

void RegisterBPStringList() { RegisterClassHandle(QStringLiteral("ListBox"), new H_BP_StringList); }
