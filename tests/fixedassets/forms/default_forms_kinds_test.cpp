// Every shipped screen form holds only the kinds the screen-form designer makes: each control
// is made by its class name, each of its stored codes is one of its kind's, and each value set
// on the made control reads back as stored.

#include "fixedassets/default_forms.h"
#include "screenforms/forms/wiz_kind_props.h"
#include "screenforms/forms/wiz_kinds.h"
#include "support/scripted_prompts.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void Collect(const TFWElement& group, std::vector<const TFWElement*>& out)
{
    for (const TFWElement& e : group.Children) {
        out.push_back(&e);
        Collect(e, out);
    }
}

}  // namespace

TEST(DefaultFormKinds, EveryShippedFormHoldsOnlyTheDesignersKindsAndCodes)
{
    ScriptedPrompts prompts;
    const std::vector<TFormFile> files = DefaultFormFiles({});
    ASSERT_FALSE(files.empty());
    int controls = 0;
    for (const TFormFile& f : files) {
        SCOPED_TRACE(f.FileName.toStdString());
        const TFormText form = ParseFormText(f.Text, f.FileName);
        std::vector<const TFWElement*> elements;
        Collect(form.Form.Form, elements);
        QWidget background;
        TFormWizCtls list(nullptr, nullptr, &background);
        std::vector<TWizCtl*> made;
        for (const TFWElement* e : elements) {
            const TPropHeader& h = e->Header;
            TWizCtl* c = list.AddNew(nullptr, h.ClassName, h, false, false, h.Name, true);
            ASSERT_NE(c, nullptr) << h.ClassName.toStdString();
            made.push_back(c);
        }
        // Applied as a stored form is: once every control exists, so that links find theirs.
        for (size_t i = 0; i < elements.size(); ++i) {
            TWizCtl* c = made[i];
            auto& props = static_cast<TWCtlProp&>(c->Props());
            std::vector<int> codes;
            for (int k = 0; props.CodeAt(k) != ptEnd; ++k) codes.push_back(props.CodeAt(k));
            c->Flags = 1;
            for (const TPropValue& v : elements[i]->Props) {
                SCOPED_TRACE(testing::Message() << elements[i]->Header.Name.toStdString() << ' ' << v.Code);
                EXPECT_NE(std::find(codes.begin(), codes.end(), int(v.Code)), codes.end());
                // A grid's place is checked against the form's places, a button's is split
                // by its rule, a font is read into the platform's font: each read on its own.
                const QString kind = c->ClassName();
                if ((v.Code == 419 && (kind == u"TWizCtlGrid" || kind == u"TWizCtlButton")) || v.Code == 515) continue;
                props.SetProp(v);
                EXPECT_EQ(props.GetPropByCode(v.Code).Value, v.Value);
            }
            c->Flags = 0;
            ++controls;
        }
    }
    EXPECT_GT(controls, 100);
}
