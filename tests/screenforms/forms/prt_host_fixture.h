#pragma once
// A printed-form designer of the tests' own: the engine on a design surface with the printed
// kinds' list, the document's print data arrays, a printer list whose screen resolution a test
// sets, and the writing and reading of the controls through the property stream.

#include "platform/print/printer_list.h"
#include "screenforms/forms/prt_ctls.h"
#include "screenforms/forms/wiz_engine.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/fw_stream.h"
#include "screenforms/prt_fml_list.h"
#include "screenforms/wiz_printer.h"
#include "tableforms/prt_masob.h"

#include <QBuffer>

#include <memory>
#include <vector>

namespace prttest {

// A printer on A4 with an unprintable band of `offset` dots at 600 dots per inch, and the
// screen's resolution as the test sets it.
class Printers final : public TPrinterList {
public:
    QStringList Names() override { return {QStringLiteral("Laser")}; }
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override
    {
        return {{QStringLiteral("Letter"), 1, 2159, 2794}, {QStringLiteral("A4"), 9, 2100, 2970},
                {QStringLiteral("A5"), 11, 1480, 2100}};
    }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return offset; }
    QSize ScreenResolution() override { return screen; }

    QSize screen{96, 96};
    QPoint offset{50, 50};
};

// Installs the printers for the fixture's life.
struct PrintersScope {
    PrintersScope() { previous = SetPrinterList(&printers); }
    ~PrintersScope() { SetPrinterList(previous); }
    Printers printers;
    TPrinterList* previous = nullptr;
};

class Host final : public TWizEngine, public TPrtDesignHost {
public:
    Host()
    {
        panel = new TWizPanel(std::make_unique<TWPanelProp>(), this);
        base = new TWizBase(panel);
        Panel = panel;
        Base = base;
        auto list = std::make_unique<TPrtCtls>(this, panel, base, this);
        ctls = list.get();
        Ctls = std::move(list);
        panel->resize(800, 1100);
        base->FitToSurface();
    }
    TWizardInfo GetWizardInfo(bool) override { return {}; }
    TTovsList* PrintArrays() override { return &arrays; }
    void BuildArrayPlaces(TPrtMasob& array) override { built.push_back(array.PrtAlias); }
    TMasOb* DocumentPlaces() override { return places; }
    TFmlList* FmlCtls() override { return &fml; }
    bool GoodsNaming() const override { return goods; }

    TWizCtl* Place(const QString& className, int left, int top, int width, int height, QWidget* into = nullptr)
    {
        TPropHeader h;
        h.Left = left;
        h.Top = top;
        h.Right = left + width;
        h.Bottom = top + height;
        return ctls->AddNew(into, className, h, false, false, QString(), true);
    }
    template <class Kind>
    Kind* PlaceKind(const QString& className, int left, int top, int width, int height, QWidget* into = nullptr)
    {
        return dynamic_cast<Kind*>(Place(className, left, top, width, height, into));
    }

    // The controls as the designer writes them, the form element first.
    TFWForm Written()
    {
        QByteArray bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        SaveToStream(stream, false);
        return ReadFWForm(bytes);
    }
    void Read(const TFWForm& form) { ReadPrintControls(*ctls, form.Form, nullptr, false); }

    TWizPanel* panel;
    TWizBase* base;
    TPrtCtls* ctls;
    TTovsList arrays;
    std::vector<std::unique_ptr<TPrtMasob>> owned;
    QStringList built;
    TMasOb* places = nullptr;
    TFmlList fml;
    bool goods = false;
};

// The element of that name anywhere in the tree; null when none.
inline const TFWElement* FindElement(const TFWElement& in, const QString& name)
{
    for (const TFWElement& e : in.Children) {
        if (e.Header.Name == name) return &e;
        if (const TFWElement* deeper = FindElement(e, name)) return deeper;
    }
    return nullptr;
}

// The codes of an element's properties in stored order.
inline std::vector<uint16_t> Codes(const TFWElement& e)
{
    std::vector<uint16_t> codes;
    for (const TPropValue& p : e.Props) codes.push_back(p.Code);
    return codes;
}

inline QVariant Value(const TFWElement& e, uint16_t code)
{
    for (const TPropValue& p : e.Props)
        if (p.Code == code) return p.Value;
    return {};
}

// Every element's name with its 614, in tree order.
inline void CollectRects(const TFWElement& in, std::vector<std::pair<QString, QByteArray>>& out)
{
    for (const TFWElement& e : in.Children) {
        out.push_back({e.Header.Name, Value(e, 614).toByteArray()});
        CollectRects(e, out);
    }
}

}  // namespace prttest
