// An add-in that provides a field action: its manifest declares "AddInRefuse" and leaves
// "AddInHidden" out. The action refuses the value when the environment record is of the
// version it knows.

#include "tableforms/field_actions.h"

extern "C" void AddInRefuse(const TFieldActionEnv& env, TValidInfo* info, TMesto*, TMasOb*)
{
    if (env.Version == 2 && env.IsLibrary == 0) info->Apply = false;
}

extern "C" void AddInHidden(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb*) { info->Apply = false; }

// The document data function of the add-in (the body the program's tests also export).
#include "print_data_function.h"

extern "C" qintptr AddInPrintData(const TFieldActionEnv* env, int request, TMasOb* array, void* argument)
{
    return ServePrintData(env, request, array, argument);
}
