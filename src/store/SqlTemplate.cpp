#include "store/SqlTemplate.h"

#include <stdexcept>

#include "xbase/sql/Literal.h"

namespace tavo {

QString SqlFormat(std::string_view pattern, std::initializer_list<SqlArg> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    auto take = [&]() -> const SqlArg& {
        if (next == args.end())
            throw std::invalid_argument("SQL-Vorlage: zu wenige Werte für " + std::string(pattern));
        return *next++;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'' && pattern.substr(i, 4) == "'%s'") {
            out += xbase::sql::Literal(take().Text());
            i += 3;
        } else if (c == '"' && pattern.substr(i, 4) == "\"%s\"") {
            const SqlArg& a = take();
            if (a.Text().find('"') != std::string::npos)
                throw std::invalid_argument("SQL-Vorlage: Tabellenname mit Anführungszeichen: " +
                                            a.Text());
            out += '"';
            out += a.Text();
            out += '"';
            i += 3;
        } else if (c == '%') {
            const char conversion = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
            if (conversion == '%') {
                out += '%';
            } else if (conversion == 's') {
                out += take().Text();
            } else if (conversion == 'd') {
                const SqlArg& a = take();
                if (!a.IsNumber())
                    throw std::invalid_argument("SQL-Vorlage: %d verlangt eine Zahl, nicht " +
                                                a.Text());
                out += a.Text();
            } else {
                throw std::invalid_argument("SQL-Vorlage: unbekannter Platzhalter in " +
                                            std::string(pattern));
            }
            ++i;
        } else {
            out += c;
        }
    }
    if (next != args.end())
        throw std::invalid_argument("SQL-Vorlage: zu viele Werte für " + std::string(pattern));
    return QString::fromStdString(out);
}

QString WhereClause(const QString& condition) {
    const QString text = condition.trimmed();
    if (text.isEmpty()) return QString();
    const bool hasWhere = text.size() >= 5 &&
                          text.left(5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0 &&
                          (text.size() == 5 || !(text[5].isLetterOrNumber() || text[5] == u'_'));
    return hasWhere ? text : QStringLiteral("WHERE ") + text;
}

bool IsFieldName(std::string_view name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0))) return false;
    }
    return true;
}

}  // namespace tavo
