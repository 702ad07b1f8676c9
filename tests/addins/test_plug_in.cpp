// An add-in as a third party writes one: its own copy of the context record and about
// buffer, "PlugInsInfo" in both modes, two declared functions and an export that its
// manifest leaves out. The tests steer and read it through its undeclared entries.

#include <cstring>
#include <map>
#include <string>

struct Context {
    void* instance;
    void* window;
    int reserved1;
    int reserved2;
};

struct AboutBuffer {
    char info[256];
    char address[4][60];
};

namespace {

std::map<std::string, int> calls;
int aboutAnswer = 1;
int allowAnswer = 1;

void Count(const char* name) { ++calls[name]; }

}  // namespace

extern "C" int PlugInsInfo(Context*, int mode, int, AboutBuffer* buffer)
{
    Count(mode == 0 ? "info0" : "info1");
    if (mode == 0) {
        if (buffer) {
            std::strcpy(buffer->info, "Тестовая надстройка (c) 2026");
            std::strcpy(buffer->address[0], "Улица, 1");
            std::strcpy(buffer->address[3], "Город");
        }
        return aboutAnswer;
    }
    return allowAnswer;
}

extern "C" void RunOne(Context* context)
{
    if (context && context->reserved1 == 0 && context->reserved2 == 0) Count("RunOne");
}

extern "C" void RunTwo(Context*) { Count("RunTwo"); }

extern "C" void Hidden(Context*) { Count("Hidden"); }

extern "C" int TestPlugInCalls(const char* name) { return calls[name]; }

extern "C" void TestPlugInAnswers(int about, int allow)
{
    aboutAnswer = about;
    allowAnswer = allow;
}
