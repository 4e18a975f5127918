// Feeds arbitrary bytes to the DBF reader: open, count, read and decode every field. Damaged
// input must give an XbaseError, never a crash or undefined behaviour.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "xbase/DbfTable.h"
#include "xbase/XbaseError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-dbf-" + std::to_string(getpid()) + ".DBF"))
            .string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        auto t = xbase::DbfTable::Open(path, {xbase::OpenMode::ReadOnly, false});
        t->Health();
        const uint32_t count = std::min<uint32_t>(t->RecordCount(), 64);
        for (uint32_t r = 1; r <= count; ++r) {
            const xbase::Record rec = t->Read(r);
            for (int i = 0; i < t->FieldCount(); ++i) {
                try {
                    const xbase::Value v = rec.Get(i);
                    (void)v.ToString();
                } catch (const xbase::XbaseError&) {
                }
            }
        }
    } catch (const xbase::XbaseError&) {
    }
    return 0;
}
