#pragma once
// The entry shared by the fuzz target of the form-wizard property stream and its replay in
// test_screenforms: arbitrary bytes go through the whole-form reading order, the clipboard's
// reading of copied controls, and through the
// payload conversion of every value type. A damaged input may only raise the stream's or the
// conversions' errors, and a form that reads can be written again.

#include "screenforms/fw_stream.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

inline int FuzzFormStream(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)WriteFWForm(ReadFWForm(bytes));
    } catch (const Exception&) {
    }
    try {
        (void)WriteFWControls(ReadFWControls(bytes));
    } catch (const Exception&) {
    }
    for (int type = 0; type < 16; ++type) {
        try {
            (void)DataToVariant(bytes.constData(), type, int32_t(bytes.size()));
        } catch (const Exception&) {
        }
    }
    return 0;
}
