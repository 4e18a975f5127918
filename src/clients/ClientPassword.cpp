/*
 * Derives the stored form of a client password, checks typed passwords against it, and reads and
 * writes it in the client master. A new form gets two random salt characters; a check takes the
 * salt from the stored form, derives the typed password again and compares the results. Both ways
 * go through PasswordForm, so they must use the same iteration count. An empty password skips the
 * derivation and is stored as an empty text.
 */
#include "clients/ClientPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <array>
#include <cstring>
#include <stdexcept>

#include "clients/ClientNumber.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "store/UserError.h"

namespace tavo {

const char kPasswordFormAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

constexpr int kAlphabetSize = 64;
// A six-bit value from 0 to 63 must hit a character; the extra byte is the terminating zero.
static_assert(sizeof(kPasswordFormAlphabet) == kAlphabetSize + 1);

bool IsFormCharacter(QChar c) {
    // strchr would find the terminating zero for code 0, and codes from 128 up would be cut to
    // another character by the cast.
    return c.unicode() < 128 && c.unicode() != 0 &&
           std::strchr(kPasswordFormAlphabet, static_cast<char>(c.unicode())) != nullptr;
}

bool IsForm(const QString& text) {
    if (text.size() != kPasswordFormLength) return false;
    for (const QChar c : text) {
        if (!IsFormCharacter(c)) return false;
    }
    return true;
}

// The password as it is derived: in capitals, its first 12 characters, padded with blanks.
QByteArray PasswordBytes(const QString& password) {
    // Capitals come first because they can lengthen the text: "ß" becomes "SS". The padding turns
    // "abc" into "ABC" and nine blanks, so blanks typed at the end make no difference.
    QString text = password.toUpper().left(kPasswordLength);
    text += QString(kPasswordLength - text.size(), QLatin1Char(' '));
    return text.toUtf8();
}

void NoClient(const QString& number) {
    throw UserError(QStringLiteral("Mandant %1 ist im Mandantenstamm nicht vorhanden").arg(number));
}

}  // namespace

bool IsPasswordCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 49 && u <= 90) || (u >= 97 && u <= 121);
}

QString PasswordForm(const QString& password, const QString& salt, int iterations) {
    // The length is tested first, so both characters exist when they are read.
    if (salt.size() != kPasswordSaltLength || !IsFormCharacter(salt[0]) ||
        !IsFormCharacter(salt[1]))
        throw std::invalid_argument("ungültiges Salz einer Passwortform");
    const QByteArray text = PasswordBytes(password);
    const QByteArray saltBytes = salt.toLatin1();
    std::array<unsigned char, 8> key{};
    if (PKCS5_PBKDF2_HMAC(text.constData(), static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(saltBytes.constData()),
                          static_cast<int>(saltBytes.size()), iterations, EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1)
        throw std::runtime_error("Passwortableitung fehlgeschlagen");
    // 60 of the 64 bits, six to a character.
    quint64 bits = 0;
    // The first byte ends up in the highest eight bits.
    for (const unsigned char b : key) bits = (bits << 8) | b;
    QString form = salt;
    for (int i = 0; i < kPasswordFormLength - kPasswordSaltLength; ++i) {
        // The first character takes bits 63 to 58 with a shift of 58, the tenth bits 9 to 4 with a
        // shift of 4. The lowest four bits are not used.
        const int index = static_cast<int>((bits >> (58 - 6 * i)) & 0x3F);
        form += QLatin1Char(kPasswordFormAlphabet[index]);
    }
    return form;
}

QString NewPasswordForm(const QString& password, int iterations) {
    if (password.isEmpty()) return QString();
    std::array<unsigned char, kPasswordSaltLength> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        throw std::runtime_error("keine Zufallszahlen für das Passwort");
    QString salt;
    // 256 is a multiple of 64, so the remainder gives each character equally often.
    for (const unsigned char r : random) salt += QLatin1Char(kPasswordFormAlphabet[r % 64]);
    return PasswordForm(password, salt, iterations);
}

bool PasswordMatches(const QString& stored, const QString& typed, int iterations) {
    if (stored.isEmpty() || typed.isEmpty()) return stored.isEmpty() && typed.isEmpty();
    // Ends the check here, because PasswordForm would throw for a salt outside the alphabet.
    if (!IsForm(stored)) return false;
    const QByteArray expected = stored.toLatin1();
    const QByteArray given =
        PasswordForm(typed, stored.left(kPasswordSaltLength), iterations).toLatin1();
    // Both forms are 12 characters long, and the time of the comparison does not depend on where
    // they differ.
    return CRYPTO_memcmp(expected.constData(), given.constData(),
                         static_cast<size_t>(expected.size())) == 0;
}

QString PasswordStore::Stored(const QString& number) const {
    const QString master = MasterPathOf(m_dataRoot);
    const QString statement =
        SqlFormat("SELECT fnr,firma,passw FROM \"EAFSTAXY.DBF\" WHERE (fnr = '%s')", {number});
    const xbase::sql::Result result = OpenConnection(master).Execute(statement.toStdString());
    // Needed before row 0 is read. A client without a password is a different case and gives an
    // empty string.
    if (result.RowCount() == 0) NoClient(number);
    const xbase::Value& v = result.At(0, "PASSW");
    return v.IsText() ? QString::fromStdString(v.Text()) : QString();
}

void PasswordStore::Store(const QString& number, const QString& password) const {
    const QString form = NewPasswordForm(password, m_iterations);
    const qint64 changed =
        UpdateRecords(MasterPathOf(m_dataRoot), SqlFormat("PASSW = '%s'", {form}),
                      SqlFormat("(fnr = '%s')", {number}));
    // No changed record is taken to mean that the master does not hold the client.
    if (changed == 0) NoClient(number);
}

}  // namespace tavo
