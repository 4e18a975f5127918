// libFuzzer target for the compound index reader and writer: any file content must end in a
// result or an XbaseError, never in a crash, undefined behaviour or an endless loop.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "xbase/CdxIndex.h"
#include "xbase/XbaseError.h"

namespace {

const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                              ("fuzz_cdx_" + std::to_string(::getpid()) + ".cdx");
    return path;
}

void RemoveScratchFile() {
    std::error_code ec;
    std::filesystem::remove(ScratchFile(), ec);
}

void WriteFile(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(ScratchFile().c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void ReadEverything(xbase::CdxFile& cdx) {
    for (const std::string& name : cdx.TagNames()) {
        xbase::CdxTag* tag = cdx.FindTag(name);
        if (!tag) std::abort();
        try {
            tag->Entries();
            for (auto c = tag->Last(); c->Valid(); c->Prev()) {
            }
            auto c = tag->Seek("1");
            if (c->Valid()) c->Next();
            tag->Check();
        } catch (const xbase::XbaseError&) {
        }
    }
    try {
        cdx.Check();
    } catch (const xbase::XbaseError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFile(data, size);
    try {
        auto cdx = xbase::CdxFile::Open(ScratchFile(), false);
        ReadEverything(*cdx);
    } catch (const xbase::XbaseError&) {
    }
    // The same file changed: inserts and removes must cope with whatever the trees hold.
    try {
        auto cdx = xbase::CdxFile::Open(ScratchFile(), true);
        for (const std::string& name : cdx->TagNames()) {
            xbase::CdxTag* tag = cdx->FindTag(name);
            try {
                const size_t len = static_cast<size_t>(tag->KeyLength());
                for (uint32_t i = 0; i < 40; ++i) {
                    std::string key(len, static_cast<char>('0' + i % 10));
                    if (size > i) key[0] = static_cast<char>(data[i]);
                    tag->Insert(key, i * 2654435761u % 100000 + 1);
                    if (i % 3 == 0) tag->Remove(key, i * 2654435761u % 100000 + 1);
                }
            } catch (const xbase::XbaseError&) {
            }
        }
        if (size > 0 && data[0] % 2 == 0)
            cdx->DropTag(cdx->TagNames().empty() ? "X" : cdx->TagNames()[0]);
        cdx->CreateTag("FUZZ", "FUZZ", 3, {{"abc", 1}, {"ab", 2}});
        cdx->Flush();
        cdx->Reload();
        ReadEverything(*cdx);
    } catch (const xbase::XbaseError&) {
    }
    RemoveScratchFile();
    return 0;
}
