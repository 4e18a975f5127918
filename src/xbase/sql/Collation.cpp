#include "xbase/sql/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace xbase::sql {

namespace {

// Collators are not safe to share between threads; each thread gets its own.
icu::Collator* GermanCollator() {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(
            icu::Collator::createInstance(icu::Locale::getGerman(), status));
        if (U_FAILURE(status)) c.reset();
        return c;
    }();
    return collator.get();
}

}  // namespace

void AppendGermanSortKey(std::string_view utf8, std::string& out) {
    icu::Collator* collator = GermanCollator();
    if (!collator) {
        out.append(utf8);
        return;
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    const size_t start = out.size();
    int32_t capacity = static_cast<int32_t>(utf8.size()) * 4 + 16;
    while (true) {
        out.resize(start + static_cast<size_t>(capacity));
        const int32_t needed =
            collator->getSortKey(text, reinterpret_cast<uint8_t*>(out.data() + start), capacity);
        if (needed <= capacity) {
            // The key ends with a zero byte, which is left out.
            out.resize(start + static_cast<size_t>(needed > 0 ? needed - 1 : 0));
            return;
        }
        capacity = needed;
    }
}

}  // namespace xbase::sql
