// The form-wizard property stream: stored forms and clipboard contents come from files and
// other programs, so any bytes must read to a form or to the stream's error.

#include "form_stream_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    return FuzzFormStream(data, size);
}
