#include "reports/ReportParams.h"
#include "shell/SettingsFiles.h"

namespace tavo {

PrintSettings PrintSettings::Read() {
    const PrintSettings d;
    PrintSettings s;
    const auto choice = [](const char* key, int fallback) {
        const int value = ParamIniRead(QLatin1String(key), fallback).toInt();
        return value >= 0 && value <= 2 ? value : fallback;
    };
    const auto flag = [](const char* key, bool fallback) {
        return ParamIniRead(QLatin1String(key), fallback).toBool();
    };
    s.pageSize = choice("FmExtra_RgPageSize", d.pageSize);
    s.pageContinue = flag("FmExtra_ckbPageContinue", d.pageContinue);
    s.duplex = flag("FmExtra_ckbDuplex", d.duplex);
    s.pageSet = choice("FmExtra_RgPageSet", d.pageSet);
    s.systemDate = flag("FmExtra_ckbSDate", d.systemDate);
    s.alternateColour = flag("FmExtra_ckbWithClr", d.alternateColour);
    return s;
}

}  // namespace tavo
