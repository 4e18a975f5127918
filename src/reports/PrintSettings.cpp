/*
 * Loads the print settings key by key, handing each read its default from a freshly constructed
 * PrintSettings.
 */
#include "reports/ReportParams.h"
#include "shell/ExtraSettings.h"

namespace tavo {

PrintSettings PrintSettings::Read() {
    // The header's member initialisers are the one source of the defaults; d only supplies them.
    const PrintSettings d;
    PrintSettings s;
    s.pageSize = ExtraSettings::ReadChoice("RgPageSize", d.pageSize);
    s.pageContinue = ExtraSettings::ReadFlag("ckbPageContinue", d.pageContinue);
    s.duplex = ExtraSettings::ReadFlag("ckbDuplex", d.duplex);
    s.pageSet = ExtraSettings::ReadChoice("RgPageSet", d.pageSet);
    s.systemDate = ExtraSettings::ReadFlag("ckbSDate", d.systemDate);
    s.alternateColour = ExtraSettings::ReadFlag("ckbWithClr", d.alternateColour);
    return s;
}

}  // namespace tavo
