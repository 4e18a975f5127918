#include "GermanFormat.h"

#include <QStringList>
#include <algorithm>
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

namespace {

bool AllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// Digits grouped by three with points ("12.345.678"), or digits alone; the digits, or nothing.
std::optional<QString> GroupedDigits(const QString& text) {
    const QStringList groups = text.split(u'.');
    for (int i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        const bool fits = i == 0 ? (groups.size() == 1 || (size >= 1 && size <= 3)) : size == 3;
        if (!fits || !AllDigits(groups[i])) return std::nullopt;
    }
    return groups.join(QString());
}

}  // namespace

std::optional<GermanAmount> ReadGermanAmount(const QString& text) {
    QString s;
    for (const QChar ch : text) {
        if (!ch.isSpace()) s += ch;
    }
    GermanAmount amount;
    if (s.startsWith(u'-') || s.endsWith(u'-')) {
        amount.negative = true;
        s = s.startsWith(u'-') ? s.mid(1) : s.chopped(1);
    } else if (s.startsWith(u'+')) {
        s = s.mid(1);
    }
    QString integer;
    QString fraction;
    const qsizetype comma = s.indexOf(kDecimalSeparator);
    if (comma >= 0) {
        integer = s.left(comma);
        fraction = s.mid(comma + 1);
    } else if (s.count(u'.') == 1 && s.size() - s.indexOf(u'.') - 1 <= 2) {
        integer = s.left(s.indexOf(u'.'));  // a decimal point
        fraction = s.mid(s.indexOf(u'.') + 1);
    } else {
        integer = s;
    }
    const auto digits = GroupedDigits(integer);
    if (!digits || !AllDigits(fraction) || (digits->isEmpty() && fraction.isEmpty())) {
        return std::nullopt;
    }
    QString stripped = *digits;
    while (stripped.size() > 1 && stripped.startsWith(u'0')) stripped.remove(0, 1);
    amount.integerDigits = stripped.isEmpty() ? QStringLiteral("0") : stripped;
    amount.fractionDigits = fraction;
    return amount;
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
