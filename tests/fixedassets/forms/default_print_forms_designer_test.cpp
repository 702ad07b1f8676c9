// Every shipped printed form read into the printed-form designer's controls and written back,
// on screens of two resolutions: the controls, their sections and every stored value, the
// rectangles in millimetres above all, come back as shipped.

#include "fixedassets/default_forms.h"
#include "screenforms/forms/prt_host_fixture.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

using namespace prttest;

namespace {

// Name, class, section and properties of every element, in tree order.
struct Flat {
    QString Name, ClassName, Section;
    std::vector<TPropValue> Props;
    bool operator==(const Flat&) const = default;
};

void Flatten(const TFWElement& in, std::vector<Flat>& out)
{
    for (const TFWElement& e : in.Children) {
        out.push_back({e.Header.Name, e.Header.ClassName, in.Parents.Get(e.ParentIndex).Name, e.Props});
        Flatten(e, out);
    }
}

}  // namespace

TEST(DefaultPrintFormsDesigner, EveryShippedFormComesBackAsShippedWhateverTheScreen)
{
    PrintersScope printers;
    ScriptedPrompts prompts;
    const std::vector<TFormFile> files = DefaultPrintFormFiles({});
    ASSERT_FALSE(files.empty());
    for (const TFormFile& file : files) {
        SCOPED_TRACE(file.FileName.toStdString());
        const TPrintFormText text = ParsePrintFormText(file.Text, file.FileName);
        std::vector<Flat> shipped;
        Flatten(text.Form.Form, shipped);
        for (const QSize dpi : {QSize(96, 96), QSize(144, 120)}) {
            SCOPED_TRACE(dpi.width());
            printers.printers.screen = dpi;
            Host designer;
            ASSERT_NO_THROW(designer.Read(text.Form));
            EXPECT_EQ(designer.ctls->Count(), int(shipped.size()));
            std::vector<Flat> written;
            Flatten(designer.Written().Form, written);
            EXPECT_EQ(written, shipped);
        }
    }
    EXPECT_TRUE(prompts.shown().empty());
}
