/*
 * Creates report forms by class name from one table, which also answers whether a name is known,
 * and supplies the footer date the forms print.
 */
#include "reports/TrbReportForm.h"

#include <functional>
#include <map>

#include "reports/ReportFormat.h"
#include "reports/TPAfaVor.h"
#include "reports/TPListZug.h"

namespace tavo {

namespace {

using Factory = std::function<std::unique_ptr<TrbReportForm>(const ReportParams&)>;

const std::map<QString, Factory>& Factories() {
    // Built on the first call. A new form needs an entry here to be found.
    static const std::map<QString, Factory> factories = {
        {QStringLiteral("TPListZug"),
         [](const ReportParams& p) { return std::make_unique<TPListZug>(p); }},
        {QStringLiteral("TPAfaVor"),
         [](const ReportParams& p) { return std::make_unique<TPAfaVor>(p); }},
    };
    return factories;
}

}  // namespace

std::unique_ptr<TrbReportForm> CreateReportForm(const QString& className,
                                                const ReportParams& params) {
    const auto it = Factories().find(className);
    // Unknown names give null, so callers must check.
    if (it == Factories().end()) return nullptr;
    return it->second(params);
}

bool HasReportForm(const QString& className) {
    return Factories().count(className) > 0;
}

QString FooterDate(const ReportParams& params) {
    if (!params.print.systemDate) return {};
    // Without a valid now, each call reads the clock again.
    return FooterDateTimeText(params.now.isValid() ? params.now : QDateTime::currentDateTime());
}

}  // namespace tavo
