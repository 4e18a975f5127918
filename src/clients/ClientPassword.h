#pragma once

#include <QChar>
#include <QString>

namespace tavo {

// Client passwords. PASSW (char 12) of the client's master record holds a salted one-way form
// of the password, never the password or anything it could be read back from: 2 salt
// characters and 10 characters of PBKDF2-HMAC-SHA256 over the password in capitals (cut to
// its first 12 characters), all from "./0-9A-Za-z", which every code page holds alike and no
// trimming changes. An empty PASSW means "no password".

// The work factor of the key derivation: about 50 ms for one check on a current PC. Every
// stored form was made with it, so changing it makes every stored password unverifiable.
inline constexpr int kPasswordIterations = 200000;

inline constexpr int kPasswordFormLength = 12;
inline constexpr int kPasswordSaltLength = 2;
// The longest password that counts; further characters are ignored.
inline constexpr int kPasswordLength = 12;

// The characters of the stored form.
extern const char kPasswordFormAlphabet[];

// The characters that can be typed into a password edit: "1" to "Z" (codes 49 to 90) and "a"
// to "y" (97 to 121). Lower-case letters are stored in capitals.
bool IsPasswordCharacter(QChar c);

// The stored form of `password` with the salt `salt` (2 characters of the alphabet).
QString PasswordForm(const QString& password, const QString& salt,
                     int iterations = kPasswordIterations);
// The stored form with a fresh random salt; empty for an empty password.
QString NewPasswordForm(const QString& password, int iterations = kPasswordIterations);
// True when both are empty, or when `typed` gives `stored` with stored's salt. A stored value
// that is not a form of this kind matches nothing.
bool PasswordMatches(const QString& stored, const QString& typed,
                     int iterations = kPasswordIterations);

// The password store of a data root's client master.
class PasswordStore {
public:
    explicit PasswordStore(QString dataRoot, int iterations = kPasswordIterations)
        : m_dataRoot(std::move(dataRoot)), m_iterations(iterations) {}

    // PASSW of the client's record, read with
    // SELECT fnr,firma,passw FROM "EAFSTAXY.DBF" WHERE (fnr = '...'). Throws UserError when the
    // master has no record of the client.
    QString Stored(const QString& number) const;
    // Stores the form of `password` in the client's record; an empty password removes the
    // protection. Throws UserError when the master has no record of the client.
    void Store(const QString& number, const QString& password) const;
    bool Matches(const QString& stored, const QString& typed) const {
        return PasswordMatches(stored, typed, m_iterations);
    }
    int Iterations() const { return m_iterations; }

private:
    QString m_dataRoot;
    int m_iterations;
};

}  // namespace tavo
