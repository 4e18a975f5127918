#include "CodePage.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "Utf8.h"
#include "XbaseError.h"

namespace xbase {

namespace {

const char* IcuName(int number) {
    switch (number) {
        case 850:
            return "ibm-850";
        case 437:
            return "ibm-437";
        case 1252:
            return "windows-1252";
        default:
            return nullptr;
    }
}

std::atomic<int> g_installationDefault{850};

}  // namespace

CodePage::CodePage(int number) : m_number(number) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(IcuName(number), &status);
    if (U_FAILURE(status)) {
        throw XbaseError({}, std::string("ICU kann die Codepage ") + IcuName(number) +
                                 " nicht öffnen: " + u_errorName(status));
    }
    // Bytes without a character (a few of Windows-1252) map to the C1 control of the same number,
    // so that every byte survives a round trip.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_reset(conv);
        const int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &status);
        uint32_t cp = static_cast<uint32_t>(b);
        if (U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD) cp = out[0];
        std::string utf8;
        AppendCodePoint(cp, utf8);
        m_decode[b] = utf8;
        m_encode.emplace(cp, static_cast<uint8_t>(b));
    }
    ucnv_close(conv);
}

const CodePage& CodePage::ByNumber(int number) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    if (!IcuName(number)) {
        throw XbaseError({}, "Codepage " + std::to_string(number) + " wird nicht unterstützt");
    }
    std::lock_guard lock(mutex);
    auto& page = pages[number];
    if (!page) page.reset(new CodePage(number));
    return *page;
}

const CodePage& CodePage::ByHeaderMark(uint8_t mark) {
    switch (mark) {
        case 0x01:
            return ByNumber(437);
        case 0x02:
            return ByNumber(850);
        case 0x03:
            return ByNumber(1252);
        default:
            return InstallationDefault();
    }
}

const CodePage& CodePage::InstallationDefault() {
    return ByNumber(g_installationDefault.load());
}

void CodePage::SetInstallationDefault(int number) {
    ByNumber(number);  // validates
    g_installationDefault.store(number);
}

uint8_t CodePage::HeaderMark() const {
    switch (m_number) {
        case 437:
            return 0x01;
        case 850:
            return 0x02;
        case 1252:
            return 0x03;
        default:
            return 0;
    }
}

void CodePage::AppendUtf8(std::string_view bytes, std::string& out) const {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80 && b >= 0x20) {
            out.push_back(c);
        } else {
            out += m_decode[b];
        }
    }
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8(bytes, out);
    return out;
}

bool CodePage::FromUtf8(std::string_view utf8, std::string& out, std::string* bad) const {
    out.clear();
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x20 && b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const size_t start = i;
        uint32_t cp = 0;
        if (!NextCodePoint(utf8, i, cp)) {
            if (bad) {
                static const char kHex[] = "0123456789ABCDEF";
                *bad = {'\\', 'x', kHex[b >> 4], kHex[b & 0x0F]};
            }
            return false;
        }
        const auto it = m_encode.find(cp);
        if (it == m_encode.end()) {
            if (bad) *bad = std::string(utf8.substr(start, i - start));
            return false;
        }
        out.push_back(static_cast<char>(it->second));
    }
    return true;
}

}  // namespace xbase
