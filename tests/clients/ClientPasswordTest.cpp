#include <QRegularExpression>
#include <cstring>

#include "ClientsTestSupport.h"
#include "clients/ClientPassword.h"
#include "store/ClientYear.h"
#include "store/UserError.h"

using namespace tavo;
using clientstest::DataRootTest;

namespace {

// Checks in these tests use a small work factor; the form is the same.
constexpr int kFast = 1000;

TEST(PasswordForm, KnownAnswers) {
    // Computed independently (PBKDF2-HMAC-SHA256 of the padded capitals, top 60 bits in the
    // alphabet "./0-9A-Za-z").
    EXPECT_EQ(PasswordForm(QStringLiteral("geheim"), QStringLiteral("ab"), 1000),
              QStringLiteral("abs55ejt1bri"));
    EXPECT_EQ(PasswordForm(QStringLiteral("123456789ABCDEF"), QStringLiteral("Zz"), 1000),
              QStringLiteral("ZzvyZTtyusRE"));
    EXPECT_EQ(PasswordForm(QStringLiteral("GEHEIM"), QStringLiteral("ab")),
              QStringLiteral("ablFg1P1E.2d"));  // the program's own work factor
}

TEST(PasswordForm, ShapeAndSalt) {
    const QRegularExpression shape(QStringLiteral("^[./0-9A-Za-z]{12}$"));
    for (const char* pw : {"A", "GEHEIM", "123456789012", "XYZ"}) {
        const QString form = NewPasswordForm(QLatin1String(pw), kFast);
        EXPECT_TRUE(shape.match(form).hasMatch()) << form.toStdString();
        EXPECT_EQ(form, form.trimmed());
        // A form of 12 random-looking characters contains a short text now and then by chance;
        // only a longer password would show a readable copy.
        if (std::strlen(pw) >= 6) {
            EXPECT_FALSE(form.contains(QLatin1String(pw)));
        }
        EXPECT_TRUE(PasswordMatches(form, QLatin1String(pw), kFast));
    }
    // The salt makes equal passwords differ.
    EXPECT_NE(PasswordForm(QStringLiteral("GEHEIM"), QStringLiteral("ab"), kFast),
              PasswordForm(QStringLiteral("GEHEIM"), QStringLiteral("ac"), kFast));
    EXPECT_TRUE(NewPasswordForm(QString(), kFast).isEmpty());
}

TEST(PasswordMatches, Cases) {
    const QString stored = PasswordForm(QStringLiteral("GEHEIM"), QStringLiteral("Q."), kFast);
    const struct {
        QString stored;
        const char* typed;
        bool match;
    } cases[] = {
        {stored, "GEHEIM", true},
        {stored, "geheim", true},  // the edits give capitals; lower case counts the same
        {stored, "GEHEIMX", false},
        {stored, "GEHEI", false},
        {stored, "", false},
        {"", "", true},
        {"", "GEHEIM", false},
        // Only the first twelve characters count.
        {PasswordForm(QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("xy"), kFast), "ABCDEFGHIJKLM",
         true},
        // A value in another form (for example a scrambled one) matches nothing.
        {"GEHEIM", "GEHEIM", false},
        {"GEHEIM      ", "GEHEIM", false},
        {stored.left(11), "GEHEIM", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, QLatin1String(c.typed), kFast), c.match)
            << c.stored.toStdString() << " / " << c.typed;
    // A form made with another work factor does not match.
    EXPECT_FALSE(PasswordMatches(stored, QStringLiteral("GEHEIM"), kFast + 1));
}

TEST(IsPasswordCharacter, OnlyOneToZAndAToY) {
    const struct {
        char16_t c;
        bool ok;
    } cases[] = {{u'0', false}, {u'1', true},  {u'9', true},  {u':', true},  {u'@', true},
                 {u'A', true},  {u'Z', true},  {u'[', false}, {u'`', false}, {u'a', true},
                 {u'y', true},  {u'z', false}, {u' ', false}, {u'ä', false}, {u'\'', false}};
    for (const auto& c : cases) EXPECT_EQ(IsPasswordCharacter(QChar(c.c)), c.ok) << char(c.c);
}

class PasswordStoreTest : public DataRootTest {};

TEST_F(PasswordStoreTest, SetCheckAndRemove) {
    AddClient(QStringLiteral("001"), QStringLiteral("Geheim GmbH"));
    AddClient(QStringLiteral("002"), QStringLiteral("Offen KG"));
    const PasswordStore store(root, kFast);
    EXPECT_TRUE(store.Stored(QStringLiteral("001")).isEmpty());

    store.Store(QStringLiteral("001"), QStringLiteral("SESAM123"));
    const QString stored = store.Stored(QStringLiteral("001"));
    EXPECT_EQ(stored.size(), 12);
    EXPECT_TRUE(store.Matches(stored, QStringLiteral("SESAM123")));
    EXPECT_TRUE(store.Matches(stored, QStringLiteral("sesam123")));
    EXPECT_FALSE(store.Matches(stored, QStringLiteral("SESAM12")));
    EXPECT_TRUE(store.Stored(QStringLiteral("002")).isEmpty());

    // The client master holds no readable form of the password.
    const QByteArray bytes = clientstest::ReadAll(master);
    for (const char* form : {"SESAM123", "sesam123", "321MASES", "SESAM", "ESAM12"})
        EXPECT_FALSE(bytes.contains(form)) << form;
    // ... and a second store of the same password gives another form.
    store.Store(QStringLiteral("001"), QStringLiteral("SESAM123"));
    const QString again = store.Stored(QStringLiteral("001"));
    EXPECT_TRUE(store.Matches(again, QStringLiteral("SESAM123")));
    if (again.left(2) != stored.left(2)) {
        EXPECT_NE(again, stored);
    }

    store.Store(QStringLiteral("001"), QString());
    EXPECT_TRUE(store.Stored(QStringLiteral("001")).isEmpty());
    EXPECT_TRUE(store.Matches(QString(), QString()));

    EXPECT_THROW(store.Store(QStringLiteral("009"), QStringLiteral("X")), UserError);
    EXPECT_THROW(store.Stored(QStringLiteral("009")), UserError);
}

TEST_F(PasswordStoreTest, TheFormTravelsUnchangedWithTheExportRecord) {
    AddClient(QStringLiteral("001"), QStringLiteral("Geheim GmbH"));
    AddYear(QStringLiteral("001"), 2024);
    const PasswordStore store(root, kFast);
    store.Store(QStringLiteral("001"), QStringLiteral("SESAM123"));
    const QString stored = store.Stored(QStringLiteral("001"));
    const QString file = WriteClientExportRecord(root, QStringLiteral("001"));
    const QByteArray record = clientstest::ReadAll(file);
    EXPECT_TRUE(record.contains("PASSW=" + stored.toLatin1())) << record.toStdString();
    EXPECT_FALSE(record.contains("SESAM"));
}

}  // namespace
