#pragma once

// Helpers shared by the compound index tests: a scratch directory, raw file access and a model
// of a tag's content.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "xbase/CdxIndex.h"

namespace cdxtest {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tavo_cdx_") + (info ? info->test_suite_name() : "x") + "_" +
                           (info ? info->name() : "y") + "_" + std::to_string(::getpid());
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        m_path = fs::temp_directory_path() / name;
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t Le32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}
inline uint16_t Le16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                                 (static_cast<uint8_t>(s[at + 1]) << 8));
}
inline void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
inline void PutLe16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}

using Model = std::multiset<std::pair<std::string, uint32_t>>;

inline std::string Pad(std::string key, size_t length) {
    key.resize(length, ' ');
    return key;
}

inline std::vector<std::pair<std::string, uint32_t>> AsPairs(
    const std::vector<xbase::CdxEntry>& e) {
    std::vector<std::pair<std::string, uint32_t>> out;
    out.reserve(e.size());
    for (const auto& x : e) out.emplace_back(x.key, x.recno);
    return out;
}

inline std::vector<std::pair<std::string, uint32_t>> AsPairs(const Model& m) {
    return {m.begin(), m.end()};
}

// Random key of `length` bytes over a small alphabet (with blanks, so that trailing and inner
// blanks occur), `used` leading characters, the rest blank.
inline std::string RandomKey(std::mt19937& rng, size_t length, const std::string& alphabet) {
    std::uniform_int_distribution<size_t> len(0, length);
    std::uniform_int_distribution<size_t> ch(0, alphabet.size() - 1);
    std::string key;
    const size_t used = len(rng);
    for (size_t i = 0; i < used; ++i) key += alphabet[ch(rng)];
    return Pad(key, length);
}

}  // namespace cdxtest
