#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xbase {

// A single-byte code page of the table files (CP850, CP437, Windows-1252), converted to and from
// UTF-8 through tables that ICU fills once per code page.
class CodePage {
public:
    // Known code pages by number: 850, 437, 1252. Throws XbaseError for any other.
    static const CodePage& ByNumber(int number);
    // The code page of a DBF header's language mark (byte 29): 0x02 CP850, 0x01 CP437,
    // 0x03 Windows-1252; 0 (or an unknown mark) is the installation's OEM code page.
    static const CodePage& ByHeaderMark(uint8_t mark);

    // The installation's OEM code page: 850 unless set otherwise (setting "OEM code page").
    static const CodePage& InstallationDefault();
    static void SetInstallationDefault(int number);

    int Number() const { return m_number; }
    uint8_t HeaderMark() const;

    // Decodes bytes to UTF-8. Every byte has a mapping.
    std::string ToUtf8(std::string_view bytes) const;
    void AppendUtf8(std::string_view bytes, std::string& out) const;
    // Encodes UTF-8 to bytes. Returns false (and leaves `out` unspecified) when a character
    // has no byte in this code page or the UTF-8 is malformed; `bad` receives the offending
    // character as UTF-8.
    bool FromUtf8(std::string_view utf8, std::string& out, std::string* bad = nullptr) const;

private:
    explicit CodePage(int number);
    int m_number;
    std::array<std::string, 256> m_decode;           // byte -> UTF-8 text
    std::unordered_map<uint32_t, uint8_t> m_encode;  // code point -> byte
};

}  // namespace xbase
