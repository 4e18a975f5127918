#include "GermanFormat.h"

#include <QStringList>
#include <cmath>

#include "store/Rounding.h"

namespace tavo {

QString GroupThousands(const QString& digits) {
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += kThousandsSeparator;
        out += digits[i];
    }
    return out;
}

QString GermanNumber(double value, int decimals, bool grouped) {
    if (!std::isfinite(value)) return {};
    QString text = FormatGermanNumber(value, decimals);
    if (!grouped) text.remove(kThousandsSeparator);
    return text;
}

bool ParseGermanNumber(const QString& text, double& value) {
    QString plain;
    const QString trimmed = text.trimmed();
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar ch = trimmed[i];
        if (ch == kThousandsSeparator) continue;
        if (ch == kDecimalSeparator) {
            plain += u'.';
        } else if ((ch >= u'0' && ch <= u'9') || (ch == u'-' && i == 0)) {
            plain += ch;
        } else {
            return false;
        }
    }
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok) return false;
    value = v;
    return true;
}

QString GermanWeekdayName(const QDate& date) {
    static const char* const kNames[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                         "Freitag", "Samstag",  "Sonntag"};
    if (!date.isValid()) return {};
    return QString::fromLatin1(kNames[date.dayOfWeek() - 1]);
}

QString GermanShortWeekdayName(int sundayBasedDay) {
    static const char* const kNames[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    return QString::fromLatin1(kNames[((sundayBasedDay % 7) + 7) % 7]);
}

QString GermanMonthName(int month) {
    static const QStringList kNames = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    return month >= 1 && month <= 12 ? kNames[month - 1] : QString();
}

}  // namespace tavo
